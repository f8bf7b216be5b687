// The service's HTTP interface: the JSON API, the tables page and, when
// asked, the web game's files.
#pragma once
#include <cstdint>
#include <string>

namespace httplib {
class Server;
}

struct ServiceSettings {
  std::string database;       // sqlite:PATH or postgresql://...
  std::string web;            // the web game's folder, or ""
  std::string secret;         // the daily deals' secret, or "" (no daily deal)
  int64_t dealLifetime = 0;   // ms a deal may rank a game
  bool forwarded = false;     // the address is X-Forwarded-For's last (behind a proxy)
};

// Now, in ms since 1970, and its day (YYYY-MM-DD, UTC).
int64_t NowMs();
std::string DayOf(int64_t ms);

void AddRoutes(httplib::Server& server, const ServiceSettings& settings);
