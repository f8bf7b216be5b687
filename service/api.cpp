// The routes of api.h. Each request thread keeps its own database
// connection; every refusal is {"error": TEXT} with its status.
#include "service/api.h"
#include "io/cp437.h"
#include "service/crypto.h"
#include "service/limits.h"
#include "service/page.h"
#include "service/rules.h"
#include "service/store.h"
#include "service/verifier.h"
#include <chrono>
#include <cstdio>
#include <ctime>
#include <httplib.h>

namespace {

using nlohmann::json;

ServiceSettings Settings;

// The thread's connection, opened at its first use; one that failed is
// closed, so that the next request opens it anew.
struct Connection {
  Database db;
  ~Connection() { CloseDatabase(db); }
};
thread_local Connection ThreadConnection;

Database& Db() {
  if (!ThreadConnection.db.lite && !ThreadConnection.db.pg) OpenDatabase(Settings.database, ThreadConnection.db);
  return ThreadConnection.db;
}

std::string TimeOf(int64_t ms) {
  const time_t t = time_t(ms / 1000);
  tm parts{};
  gmtime_r(&t, &parts);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

void Reply(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace) + "\n", "application/json");
}

void Refuse(httplib::Response& res, const Refusal& r) { Reply(res, r.status, {{"error", r.error}}); }

std::string AddressOf(const httplib::Request& req) {
  if (Settings.forwarded && req.has_header("X-Forwarded-For")) {
    std::string list = req.get_header_value("X-Forwarded-For");
    const size_t comma = list.rfind(',');
    list = list.substr(comma == std::string::npos ? 0 : comma + 1);
    const size_t first = list.find_first_not_of(' ');
    return first == std::string::npos ? req.remote_addr : list.substr(first);
  }
  return req.remote_addr;
}

bool Limit(Limited kind, const httplib::Request& req, httplib::Response& res) {
  if (TakeToken(kind, AddressOf(req), NowMs())) return true;
  res.set_header("Retry-After", "60");
  Refuse(res, {429, kind == Limited::Deals ? "too many deals asked from this address: try again in a minute"
                                           : "too many runs submitted from this address: try again in a minute"});
  return false;
}

// An integer of the board's or the colours' range, from JSON or a query.
bool InRange(const json& v, int low, int high, int& out) {
  if (!v.is_number_integer() || v.get<int64_t>() < low || v.get<int64_t>() > high) return false;
  out = v.get<int>();
  return true;
}
bool InRange(const std::string& text, int low, int high, int& out) {
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  return InRange(json(std::stoi(text)), low, high, out);
}

bool IsDate(const std::string& s) {
  tm parts{};
  const char* end = strptime(s.c_str(), "%Y-%m-%d", &parts);
  return s.size() == 10 && end && *end == '\0';
}

json DealJson(const DealRow& d) {
  json j = {{"deal", d.id}, {"seed", d.seed}, {"issued", TimeOf(d.issued)}, {"expires", TimeOf(d.expires)}};
  if (d.board) j["board"] = *d.board;
  if (d.colours) j["colours"] = *d.colours;
  if (!d.daily.empty()) j["daily"] = d.daily;
  return j;
}

// A body that is text the verifier can read: UTF-8 without NUL.
bool IsText(const std::string& body) {
  size_t pos = 0;
  char32_t cp = 0;
  while (pos < body.size())
    if (!NextCodePoint(body, pos, cp) || cp == 0) return false;
  return true;
}

void PostDeal(const httplib::Request& req, httplib::Response& res) {
  if (!Limit(Limited::Deals, req, res)) return;
  const json body = json::parse(req.body, nullptr, false);
  int board = 0, colours = 0;
  if (!body.is_object() || !InRange(body.value("board", json()), MinBoard, MaxBoard, board) ||
      !InRange(body.value("colours", json()), MinColours, MaxColours, colours))
    return Refuse(res, {400, "the body is {\"board\": 1..3, \"colours\": 4..6}"});
  const DealRow deal = IssueDeal(Db(), board, colours, "", RandomSeed(), AddressOf(req), NowMs(), Settings.dealLifetime);
  Reply(res, 201, DealJson(deal));
}

void GetDaily(const httplib::Request& req, httplib::Response& res) {
  if (Settings.secret.empty()) return Refuse(res, {503, "this service has no secret, so no daily deal"});
  std::optional<int> board, colours;
  int value = 0;
  if (req.has_param("board") || req.has_param("colours")) {
    if (!InRange(req.get_param_value("board"), MinBoard, MaxBoard, value))
      return Refuse(res, {400, "board is 1..3, colours 4..6"});
    board = value;
    if (!InRange(req.get_param_value("colours"), MinColours, MaxColours, value))
      return Refuse(res, {400, "board is 1..3, colours 4..6"});
    colours = value;
  }
  if (!Limit(Limited::Deals, req, res)) return;
  const int64_t now = NowMs();
  const std::string today = DayOf(now);
  const DealRow deal =
      IssueDeal(Db(), board, colours, today, DailySeed(Settings.secret, today), AddressOf(req), now, Settings.dealLifetime);
  Reply(res, 200, DealJson(deal));
}

void GetRecords(const httplib::Request& req, httplib::Response& res) {
  int board = 0, colours = 0, limit = 100;
  if (!InRange(req.get_param_value("board"), MinBoard, MaxBoard, board) ||
      !InRange(req.get_param_value("colours"), MinColours, MaxColours, colours))
    return Refuse(res, {400, "ask /api/records?board=1..3&colours=4..6[&daily=YYYY-MM-DD][&limit=1..1000]"});
  const std::string daily = req.get_param_value("daily");
  if (!daily.empty() && !IsDate(daily)) return Refuse(res, {400, "daily is a date, YYYY-MM-DD"});
  if (req.has_param("limit") && !InRange(req.get_param_value("limit"), 1, 1000, limit))
    return Refuse(res, {400, "limit is 1..1000"});
  json records = json::array();
  int place = 0;
  for (const TableEntry& e : ReadTable(Db(), board, colours, daily, limit))
    records.push_back({{"place", ++place}, {"name", Utf8FromCp437(e.name)}, {"score", e.score}, {"run", e.run},
                       {"date", TimeOf(e.submitted)}, {"recording", "/api/runs/" + e.run}});
  json body = {{"board", board}, {"colours", colours}, {"records", records}};
  if (!daily.empty()) body["daily"] = daily;
  Reply(res, 200, body);
}

void GetRun(const httplib::Request& req, httplib::Response& res) {
  const auto recording = FindRecording(Db(), req.matches[1]);
  if (!recording) return Refuse(res, {404, "no run " + std::string(req.matches[1])});
  res.set_header("Content-Disposition", "inline; filename=\"" + std::string(req.matches[1]) + ".korvale.txt\"");
  res.set_content(*recording, "text/plain; charset=utf-8");
}

// The verifier's verdict on a recording: "" when it verified, else the
// refusal. Its report is kept in report.
Refusal Verified(const std::string& recording, json& report) {
  const Verification v = Verify(recording);
  if (v.queueFull) return {503, "every verifier is busy: try again in a moment"};
  report = v.report;
  const std::string reason = report.is_object() && report.value("reason", json()).is_string()
                                 ? report["reason"].get<std::string>()
                                 : v.message;
  if (v.status == 0 && report.is_object() && report.value("verdict", "") == "verified") return {};
  if (v.status == 2) return {400, "the recording is malformed: " + reason};
  return {422, "the recording does not verify: " + (reason.empty() ? "no reason given" : reason)};
}

void PostRun(const httplib::Request& req, httplib::Response& res) {
  if (!Limit(Limited::Runs, req, res)) return;
  const std::string& recording = req.body;
  if (recording.size() > MaxRecordingBytes) return Refuse(res, {413, "a recording holds at most 1 MiB"});
  if (!IsText(recording)) return Refuse(res, {400, "a recording is UTF-8 text"});
  const std::string digest = Sha256Hex(ReplayedText(recording));
  if (const std::string copy = FindCopy(Db(), digest); !copy.empty())
    return Refuse(res, {409, "the recording is a copy of run " + copy});
  std::vector<DealLine> lines;
  if (const Refusal r = ReadDealLines(recording, lines)) return Refuse(res, r);
  // The deals as they stand, before a verifier is spent on the run, and
  // again after it, for the time rule at the moment the run is stored.
  std::map<std::string, DealRow> deals = LoadDeals(Db(), lines);
  if (const Refusal r = CheckDeals(lines, deals, NowMs())) return Refuse(res, r);
  json report;
  if (const Refusal r = Verified(recording, report)) {
    json body = report.is_object() ? report : json::object();
    body["error"] = r.error;
    return Reply(res, r.status, body);
  }
  StoredRun run;
  run.submitted = NowMs();
  deals = LoadDeals(Db(), lines);
  if (const Refusal r = CheckDeals(lines, deals, run.submitted)) return Refuse(res, r);
  if (const Refusal r = CheckReport(report, deals, run.submitted, run.games)) return Refuse(res, r);
  run.id = RandomId(12);
  run.digest = digest;
  run.recording = recording;
  run.report = report.dump();
  run.address = AddressOf(req);
  if (const Refusal r = StoreRun(Db(), run)) return Refuse(res, r);
  json ranks = json::array();
  for (size_t i = 0; i < run.games.size(); ++i) {
    const RankedGame& g = run.games[i];
    if (!g.over) continue;
    json rank = {{"game", i + 1}, {"board", g.board}, {"colours", g.colours}, {"score", g.score},
                 {"place", PlaceOf(Db(), g.board, g.colours, "", g.score)}};
    if (!g.daily.empty()) {
      rank["daily"] = g.daily;
      rank["daily_place"] = PlaceOf(Db(), g.board, g.colours, g.daily, g.score);
    }
    ranks.push_back(rank);
  }
  report["run"] = run.id;
  report["recording"] = "/api/runs/" + run.id;
  report["ranks"] = ranks;
  Reply(res, 201, report);
}

// A handler whose failure is a 500 with what failed, logged; a database
// failure also closes the thread's connection.
httplib::Server::Handler Guarded(void (*handler)(const httplib::Request&, httplib::Response&)) {
  return [handler](const httplib::Request& req, httplib::Response& res) {
    try {
      handler(req, res);
    } catch (const DbError& e) {
      CloseDatabase(ThreadConnection.db);
      std::fprintf(stderr, "korvale-records: %s %s: %s\n", req.method.c_str(), req.path.c_str(), e.what());
      Refuse(res, {500, "the service's database failed"});
    } catch (const std::exception& e) {
      std::fprintf(stderr, "korvale-records: %s %s: %s\n", req.method.c_str(), req.path.c_str(), e.what());
      Refuse(res, {500, std::string("the service failed: ") + e.what()});
    }
  };
}

void GetPage(const httplib::Request&, httplib::Response& res) {
  res.set_content(TablesPage(Db(), DayOf(NowMs()), Settings.web.empty() ? "" : "/korvale.html"),
                  "text/html; charset=utf-8");
}

}  // namespace

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string DayOf(int64_t ms) { return TimeOf(ms).substr(0, 10); }

void AddRoutes(httplib::Server& server, const ServiceSettings& settings) {
  Settings = settings;
  // An answer's head and body go out at once, not 40 ms apart (Nagle's
  // algorithm waiting on the client's delayed acknowledgement); a client
  // that keeps its connection asks up to 100 times on it.
  server.set_tcp_nodelay(true);
  server.set_keep_alive_max_count(100);
  server.set_payload_max_length(MaxRecordingBytes);
  // A body announced over the bound is refused before any of it is read.
  server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    const std::string length = req.get_header_value("Content-Length");
    const bool number = !length.empty() && length.size() <= 8 && length.find_first_not_of("0123456789") == std::string::npos;
    if (!length.empty() && (!number || std::stoul(length) > MaxRecordingBytes)) {
      res.set_header("Connection", "close");
      Refuse(res, {413, "a body holds at most 1 MiB"});
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // The statuses that httplib answers itself get the API's JSON too.
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    const char* what = res.status == 413 ? "a body holds at most 1 MiB"
                       : res.status == 404 ? "nothing here"
                                           : "the request was refused";
    Refuse(res, {res.status, what});
  });
  // Any page may use the API (a web game served elsewhere); every answer
  // names the service, so that the web game it serves finds it without a
  // request (its navigation's serverTiming).
  server.set_default_headers({{"Access-Control-Allow-Origin", "*"}, {"Server-Timing", "korvale-records"}});
  server.Options(R"(/api/.*)", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Access-Control-Allow-Methods", "GET, POST");
    res.set_header("Access-Control-Allow-Headers", "Content-Type");
    res.status = 204;
  });
  server.Post("/api/deals", Guarded(PostDeal));
  server.Get("/api/daily", Guarded(GetDaily));
  server.Post("/api/runs", Guarded(PostRun));
  server.Get("/api/records", Guarded(GetRecords));
  server.Get(R"(/api/runs/([A-Za-z0-9-]{1,64}))", Guarded(GetRun));
  server.Get("/", Guarded(GetPage));
  if (!settings.web.empty()) server.set_mount_point("/", settings.web);
}
