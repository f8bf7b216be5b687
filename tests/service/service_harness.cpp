// The service, its databases and its recordings for the tests.
#include "service_harness.h"
#include "replay_runner.h"
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs a command line through the shell; its exit status.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (uint8_t b : bytes) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

int Databases = 0;

}  // namespace

Postgres::Postgres() {
  char pattern[] = "/tmp/korvale-pg.XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("no folder for PostgreSQL");
  folder = pattern;
  asNobody = geteuid() == 0;
  const passwd* nobody = asNobody ? getpwnam("nobody") : nullptr;
  if (asNobody && (!nobody || chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0))
    throw std::runtime_error("cannot give the folder to nobody");
  const std::string as = asNobody ? "runuser -u nobody -- " : "";
  const std::string bin = "/usr/lib/postgresql/15/bin/";
  if (Shell("cd / && LC_ALL=C " + as + bin + "initdb -D " + folder + "/data -U korvale -A trust --no-sync -E UTF8 >" +
            folder + "/initdb.log 2>&1") != 0) {
    Shell("cat " + folder + "/initdb.log >&2");
    throw std::runtime_error("initdb failed in " + folder);
  }
  // The server is this process's child and dies with it, however the test ends.
  server = fork();
  if (server == 0) {
    if (asNobody && (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0))
      _exit(127);
    prctl(PR_SET_PDEATHSIG, SIGQUIT);
    const int log = open((folder + "/log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(log, 1);
    dup2(log, 2);
    const std::string program = bin + "postgres", data = folder + "/data";
    execl(program.c_str(), "postgres", "-D", data.c_str(), "-k", folder.c_str(), "-c", "listen_addresses=", "-c",
          "fsync=off", "-c", "max_connections=300", static_cast<char*>(nullptr));
    _exit(127);
  }
  for (int i = 0; i < 600 && Shell(bin + "pg_isready -q -h " + folder) != 0; ++i) usleep(50000);
  if (Shell(bin + "pg_isready -q -h " + folder) != 0) {
    Shell("cat " + folder + "/log >&2");
    throw std::runtime_error("PostgreSQL did not start in " + folder);
  }
  url = "postgresql:///postgres?host=" + folder + "&user=korvale";
}

Postgres::~Postgres() {
  kill(server, SIGINT);  // a fast shutdown
  waitpid(server, nullptr, 0);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

std::string FreshDatabase(const std::string& backEnd) {
  const std::string name = "records" + std::to_string(++Databases);
  if (backEnd == "sqlite") return "sqlite:" + FreshDir(name) + "/records.db";
  static Postgres cluster;
  const std::string as = cluster.asNobody ? "runuser -u nobody -- " : "";
  if (Shell("cd / && " + as + "/usr/lib/postgresql/15/bin/createdb -h " + cluster.folder + " -U korvale " + name) != 0)
    throw std::runtime_error("createdb failed");
  return "postgresql:///" + name + "?host=" + cluster.folder + "&user=korvale";
}

Service::Service(const std::string& database, const std::vector<std::string>& options) : database(database) {
  // A request to a killed service fails; it does not end the test.
  std::signal(SIGPIPE, SIG_IGN);
  int err[2];
  if (pipe(err) != 0) throw std::runtime_error("no pipe");
  std::vector<std::string> args = {KORVALE_RECORDS, "serve", "--listen", "127.0.0.1:0", "--database", database,
                                   "--verifier", KORVALE_REPLAY, "--deals-per-minute", "100000",
                                   "--runs-per-minute", "100000"};
  args.insert(args.end(), options.begin(), options.end());
  pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(err[1], 2);
    close(err[0]);
    close(err[1]);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(err[1]);
  // It answers once it says where it listens.
  std::string said;
  char c;
  while (read(err[0], &c, 1) == 1) {
    said += c;
    const size_t at = said.find("listening on 127.0.0.1:");
    if (at != std::string::npos && said.back() == '\n') {
      port = std::atoi(said.c_str() + at + 23);
      break;
    }
  }
  // Its later messages go on to the test's standard error.
  if (port == 0) {
    close(err[0]);
    throw std::runtime_error("the service did not start: " + said);
  }
  if (fork() == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    char buffer[4096];
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;)
      if (write(2, buffer, size_t(n)) < 0) break;
    _exit(0);
  }
  close(err[0]);
}

Service::~Service() {
  if (pid > 0) Kill();
}

int Service::Stop() {
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Service::Kill() {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

std::unique_ptr<httplib::Client> Service::Client() const {
  auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
  client->set_read_timeout(300, 0);
  return client;
}

namespace {

Answer Of(const httplib::Result& r) {
  Answer a;
  if (!r) return a;
  a.status = r->status;
  a.body = nlohmann::json::parse(r->body, nullptr, false);
  if (a.body.is_discarded()) a.body = r->body;
  return a;
}

}  // namespace

Answer Post(const Service& s, const std::string& path, const std::string& body) {
  return Of(s.Client()->Post(path.c_str(), body, "text/plain"));
}

Answer Get(const Service& s, const std::string& path) { return Of(s.Client()->Get(path.c_str())); }

Answer PostUnread(const Service& s, const std::string& path, size_t length) {
  Answer a;
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(uint16_t(s.port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const timeval limit{30, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    close(fd);
    return a;
  }
  const std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                              std::to_string(length) + "\r\n\r\n" + std::string(65536, 'k');
  if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) < 0) {
    close(fd);
    return a;
  }
  std::string answer;
  char buffer[4096];
  for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, size_t(n));
  close(fd);
  const size_t body = answer.find("\r\n\r\n");
  if (answer.rfind("HTTP/1.1 ", 0) != 0 || body == std::string::npos) return a;
  a.status = std::atoi(answer.c_str() + 9);
  a.body = nlohmann::json::parse(answer.substr(body + 4), nullptr, false);
  return a;
}

nlohmann::json NewDeal(const Service& s, int board, int colours) {
  const Answer a = Post(s, "/api/deals", nlohmann::json{{"board", board}, {"colours", colours}}.dump());
  EXPECT_EQ(a.status, 201) << a.body;
  return a.body;
}

std::string Recording(const nlohmann::json& deal, const std::string& name, double wait, const std::string& extra) {
  const int board = deal.value("board", 1), colours = deal.value("colours", 4);
  std::ostringstream script;
  // Sound off: the run takes no time but its waits.
  script << "file KORVALE.CFG 0" << board << "000" << colours << "000700010000\n";
  script << "deal " << deal["deal"].get<std::string>() << " " << deal["seed"].get<std::string>() << "\n" << extra;
  script << "key 4\n";
  const int columns = 2 * board + 5, rows = 2 * board + 4;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      if ((c + r) % 2 == 0) script << "type " << char('a' + c) << r << "\n";
  if (wait > 0) script << "wait " << wait << "\n";
  script << "key F10\ntype " << name << "\nkey Enter\nkey 9\nkey 9\n";
  // The files as the run leaves them.
  const std::string dir = FreshDir("recording" + std::to_string(++Databases));
  const ReplayRun run = RunReplay(dir, script.str());
  EXPECT_EQ(run.status, 0) << run.errors;
  return script.str() + "expect KORVALE.CFG " + Hex(ReadBytes(dir + "/KORVALE.CFG")) + "\nexpect KORVALE.REC " +
         Hex(ReadBytes(dir + "/KORVALE.REC")) + "\n";
}
