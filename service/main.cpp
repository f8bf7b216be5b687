// korvale-records: the records service (serve), and the replay of every
// stored run again (reverify). See korvale-records(8).
#include "service/api.h"
#include "service/database.h"
#include "service/limits.h"
#include "service/store.h"
#include "service/verifier.h"
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <httplib.h>
#include <pthread.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

const char Usage[] =
    "usage: korvale-records serve --listen ADDR:PORT --database URL [OPTION...]\n"
    "       korvale-records reverify --database URL [--workers N] [--verifier PROGRAM]\n"
    "URL is sqlite:PATH or postgresql://...\n"
    "  --web DIR                 also serve the web game's files from DIR\n"
    "  --workers N               verifier processes at once (default: the processors)\n"
    "  --queue N                 submissions that may wait for a verifier (default: 4 x workers)\n"
    "  --verifier PROGRAM        the verifier (default: korvale-replay beside this program)\n"
    "  --verify-timeout SECONDS  a verification's most time (default 120)\n"
    "  --secret-file FILE        the daily deals' secret (else $KORVALE_RECORDS_SECRET)\n"
    "  --deal-lifetime HOURS     how long a deal may rank a game (default 24)\n"
    "  --deals-per-minute N      deals one address may ask for (default 30)\n"
    "  --runs-per-minute N       runs one address may submit (default 10)\n"
    "  --forwarded               the client's address is X-Forwarded-For's last (behind a proxy)\n";

struct Options {
  std::string command, listen, secretFile;
  ServiceSettings service;
  VerifierSettings verifier;
  double dealsPerMinute = 30, runsPerMinute = 10;
};

// The verifier beside this program, as installed and in the build tree.
std::string DefaultVerifier() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "korvale-replay";
  std::string self(path, size_t(n));
  return self.substr(0, self.rfind('/') + 1) + "korvale-replay";
}

bool Number(const char* text, double low, double high, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0' && out >= low && out <= high;
}

// "" or what is wrong with the command line.
std::string ParseOptions(int argc, char** argv, Options& o) {
  if (argc < 2) return "no command";
  o.command = argv[1];
  if (o.command != "serve" && o.command != "reverify") return "unknown command " + o.command;
  o.verifier.program = DefaultVerifier();
  o.verifier.workers = int(std::max(1u, std::thread::hardware_concurrency()));
  o.verifier.queue = -1;
  o.verifier.timeout = 120;
  o.service.dealLifetime = 24 * 3600 * 1000LL;
  for (int i = 2; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--forwarded") {
      o.service.forwarded = true;
      continue;
    }
    if (i + 1 >= argc) return name + " needs a value";
    const char* value = argv[++i];
    double n = 0;
    if (name == "--listen") o.listen = value;
    else if (name == "--database") o.service.database = value;
    else if (name == "--web") o.service.web = value;
    else if (name == "--verifier") o.verifier.program = value;
    else if (name == "--secret-file") o.secretFile = value;
    else if (name == "--workers" && Number(value, 1, 1024, n)) o.verifier.workers = int(n);
    else if (name == "--queue" && Number(value, 0, 100000, n)) o.verifier.queue = int(n);
    else if (name == "--verify-timeout" && Number(value, 1, 86400, n)) o.verifier.timeout = n;
    else if (name == "--deal-lifetime" && Number(value, 0.01, 24 * 366, n)) o.service.dealLifetime = int64_t(n * 3600000);
    else if (name == "--deals-per-minute" && Number(value, 1, 1e9, n)) o.dealsPerMinute = n;
    else if (name == "--runs-per-minute" && Number(value, 1, 1e9, n)) o.runsPerMinute = n;
    else return "bad option " + name + " " + value;
  }
  if (o.verifier.queue < 0) o.verifier.queue = 4 * o.verifier.workers;
  if (o.service.database.empty()) return "no --database";
  if (const std::string error = CheckDatabaseUrl(o.service.database); !error.empty()) return error;
  if (o.command == "serve" && o.listen.rfind(':') == std::string::npos) return "--listen is ADDR:PORT";
  return "";
}

// The secret from its file or the environment: never from the command line,
// where any user of the machine could read it.
std::string ReadSecret(const Options& o, std::string& error) {
  if (!o.secretFile.empty()) {
    std::ifstream in(o.secretFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) error = "cannot read the secret file " + o.secretFile;
    std::string secret = text.str();
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
    if (error.empty() && secret.size() < 16) error = "the secret file holds fewer than 16 characters";
    return secret;
  }
  const char* env = std::getenv("KORVALE_RECORDS_SECRET");
  return env ? env : "";
}

int Serve(const Options& o) {
  std::string error;
  ServiceSettings service = o.service;
  service.secret = ReadSecret(o, error);
  if (!error.empty()) {
    std::fprintf(stderr, "korvale-records: %s\n", error.c_str());
    return 1;
  }
  if (service.secret.empty())
    std::fputs("korvale-records: no secret (--secret-file or KORVALE_RECORDS_SECRET): no daily deal\n", stderr);
  SetLimit(Limited::Deals, o.dealsPerMinute);
  SetLimit(Limited::Runs, o.runsPerMinute);
  // The signals are taken by one thread (every thread started later blocks them).
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  StartVerifierPool(o.verifier);
  httplib::Server server;
  const int threads = std::max(64, 4 * o.verifier.workers);
  server.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
  AddRoutes(server, service);
  const size_t colon = o.listen.rfind(':');
  std::string host = o.listen.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  double port = 0;
  if (!Number(o.listen.c_str() + colon + 1, 0, 65535, port)) {
    std::fprintf(stderr, "korvale-records: --listen is ADDR:PORT: %s\n", o.listen.c_str());
    return 2;
  }
  const int bound = port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, int(port)) ? int(port) : -1);
  if (bound < 0) {
    std::fprintf(stderr, "korvale-records: cannot listen on %s\n", o.listen.c_str());
    StopVerifierPool();
    return 1;
  }
  std::fprintf(stderr, "korvale-records: listening on %s:%d\n", host.c_str(), bound);
  std::fflush(stderr);
  std::atomic<bool> stopping = false;
  std::thread waiter([&] {
    int signal = 0;
    sigwait(&signals, &signal);
    stopping = true;
    server.stop();
  });
  const bool listened = server.listen_after_bind();
  if (!stopping) pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  StopVerifierPool();
  std::fputs("korvale-records: stopped\n", stderr);
  return listened || stopping ? 0 : 1;
}

// Replays every stored run again with the pool's workers; prints those that
// no longer verify.
int Reverify(const Options& o) {
  Database db;
  OpenDatabase(o.service.database, db);
  Migrate(db);
  std::vector<std::pair<std::string, std::string>> runs;
  for (std::string after;;) {
    auto page = StoredRuns(db, after, 500);
    if (page.empty()) break;
    after = page.back().first;
    for (auto& run : page) runs.push_back(std::move(run));
  }
  CloseDatabase(db);
  VerifierSettings settings = o.verifier;
  settings.queue = settings.workers;
  StartVerifierPool(settings);
  std::atomic<size_t> next = 0, failed = 0;
  std::mutex print;
  std::vector<std::thread> workers;
  for (int w = 0; w < settings.workers; ++w)
    workers.emplace_back([&] {
      for (size_t i; (i = next++) < runs.size();) {
        const Verification v = Verify(runs[i].second);
        if (v.status == 0 && v.report.is_object() && v.report.value("verdict", "") == "verified") continue;
        ++failed;
        const std::string reason = v.report.is_object() && v.report.value("reason", nlohmann::json()).is_string()
                                       ? v.report["reason"].get<std::string>()
                                       : v.message;
        std::lock_guard<std::mutex> hold(print);
        std::printf("%s: %s\n", runs[i].first.c_str(), reason.c_str());
      }
    });
  for (std::thread& t : workers) t.join();
  StopVerifierPool();
  std::fprintf(stderr, "korvale-records: %zu runs replayed, %zu no longer verify\n", runs.size(), size_t(failed));
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::fputs(Usage, stdout);
    return 0;
  }
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::puts("korvale-records " KORVALE_VERSION);
    return 0;
  }
  Options o;
  if (const std::string error = ParseOptions(argc, argv, o); !error.empty()) {
    std::fprintf(stderr, "korvale-records: %s\n%s", error.c_str(), Usage);
    return 2;
  }
  try {
    if (o.command == "reverify") return Reverify(o);
    Database db;
    OpenDatabase(o.service.database, db);
    Migrate(db);
    CloseDatabase(db);
    return Serve(o);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvale-records: %s\n", e.what());
    return 1;
  }
}
