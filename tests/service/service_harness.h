// The records service as the tests run it: a real korvale-records process
// on a real database (a SQLite file, or a PostgreSQL cluster of the test's
// own), and recordings made by the replay host.
#pragma once
#include <httplib.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/types.h>
#include <vector>

// A PostgreSQL cluster in a folder of its own, run as an unprivileged user
// (initdb refuses root: as root, the folder is nobody's and so is the
// server), reached through its socket there. Stopped and removed at the end;
// the server, and every service, also dies with the test's process.
struct Postgres {
  std::string folder, url;
  bool asNobody = false;
  pid_t server = -1;
  Postgres();
  ~Postgres();
};

// The database URL of a fresh database of that back end ("sqlite" or
// "postgresql"); a cluster is started the first time it is asked for.
std::string FreshDatabase(const std::string& backEnd);

// A running korvale-records serve on 127.0.0.1 (the port it took), with no
// limit per address unless options set one.
struct Service {
  pid_t pid = -1;
  int port = 0;
  std::string database;
  Service(const std::string& database, const std::vector<std::string>& options = {});
  ~Service();
  // Ends it with SIGTERM: its exit status (-1: killed by a signal).
  int Stop();
  // Ends it at once, as a crash would.
  void Kill();
  std::unique_ptr<httplib::Client> Client() const;
};

struct Answer {
  int status = 0;
  nlohmann::json body;
};
Answer Post(const Service& s, const std::string& path, const std::string& body);
Answer Get(const Service& s, const std::string& path);
// A POST that announces a body of length bytes and sends only its first
// 64 KiB, then reads the answer: what a service that refuses it unread says.
Answer PostUnread(const Service& s, const std::string& path, size_t length);

// A deal for that board and colours; fails the test when none is issued.
nlohmann::json NewDeal(const Service& s, int board = 1, int colours = 4);

// A genuine recording of one game played on the deal: the Mini board's 21
// cells that have no neighbour filled, then F10, the name typed, and quit,
// waiting wait seconds before the game ends; its expect lines are what the
// replay host leaves. extra goes right after the deal line.
std::string Recording(const nlohmann::json& deal, const std::string& name, double wait = 0,
                      const std::string& extra = "");
