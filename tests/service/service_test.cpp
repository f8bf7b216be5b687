// The records service end to end: a real service on each back end, real
// recordings made by the replay host, and forged ones.
#include "service/database.h"
#include "service_harness.h"
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace {

using nlohmann::json;

class Records : public testing::TestWithParam<std::string> {};

std::string Today() {
  const time_t now = time(nullptr);
  tm parts{};
  gmtime_r(&now, &parts);
  char text[16];
  strftime(text, sizeof text, "%Y-%m-%d", &parts);
  return text;
}

// The first game's score of a 201 answer.
int64_t ScoreOf(const Answer& a) { return a.body["games"][0]["score"].get<int64_t>(); }

TEST_P(Records, ARankedGameReachesTheTableOfEveryInstanceAndItsRecordingIsServed) {
  Service s(FreshDatabase(GetParam()));
  const json deal = NewDeal(s);
  EXPECT_EQ(deal["board"], 1);
  EXPECT_EQ(deal["colours"], 4);
  const std::string recording = Recording(deal, "ANNA");
  const Answer a = Post(s, "/api/runs", recording);
  ASSERT_EQ(a.status, 201) << a.body;
  EXPECT_EQ(a.body["verdict"], "verified");
  EXPECT_EQ(a.body["games"][0]["deal"], deal["deal"]);
  EXPECT_EQ(a.body["games"][0]["name"], "ANNA");
  EXPECT_GT(ScoreOf(a), 0);
  EXPECT_EQ(a.body["ranks"][0]["place"], 1);
  // Another instance on the same database verifies and ranks a run on a
  // deal the first issued.
  Service twin(s.database);
  const Answer b = Post(twin, "/api/runs", Recording(NewDeal(s), "BEN"));
  ASSERT_EQ(b.status, 201) << b.body;
  EXPECT_EQ(Post(s, "/api/runs", Recording(NewDeal(twin), "CAT")).status, 201);
  const Answer table = Get(s, "/api/records?board=1&colours=4");
  ASSERT_EQ(table.status, 200);
  ASSERT_EQ(table.body["records"].size(), 3u);
  std::set<std::string> names;
  for (size_t i = 0; i < 3; ++i) {
    names.insert(table.body["records"][i]["name"].get<std::string>());
    if (i > 0) {
      EXPECT_GE(table.body["records"][i - 1]["score"], table.body["records"][i]["score"]) << "best first";
    }
  }
  EXPECT_EQ(names, (std::set<std::string>{"ANNA", "BEN", "CAT"}));
  const json& best = table.body["records"][0];
  EXPECT_EQ(best["date"].get<std::string>().substr(0, 10), Today());
  EXPECT_EQ(Get(s, "/api/records?board=2&colours=4").body["records"].size(), 0u);
  // The stored recording, byte for byte, and the page that links it.
  const auto served = s.Client()->Get(("/api/runs/" + a.body["run"].get<std::string>()).c_str());
  ASSERT_TRUE(served);
  EXPECT_EQ(served->body, recording);
  const auto page = s.Client()->Get("/");
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("/api/runs/" + a.body["run"].get<std::string>()), std::string::npos);
  EXPECT_NE(page->body.find("ANNA"), std::string::npos);
  EXPECT_EQ(s.Stop(), 0) << "SIGTERM ends it cleanly";
}

// What a forged submission is made of, and how it must be refused.
struct Forgery {
  const char* what;
  int status;
  const char* error;  // a part of the error's text
};

TEST_P(Records, ForgedSubmissionsAreRefusedEachForItsReason) {
  Service s(FreshDatabase(GetParam()), {"--verify-timeout", "3"});
  Service other(FreshDatabase("sqlite"));
  const json used = NewDeal(s);
  const std::string genuine = Recording(used, "FIRST");
  ASSERT_EQ(Post(s, "/api/runs", genuine).status, 201);
  const auto submission = [&](const std::string& what) -> std::string {
    if (what == "a key changed") {
      std::string r = Recording(NewDeal(s), "KEYS");
      r.replace(r.find("type KEYS"), 9, "type KEYZ");
      return r;
    }
    if (what == "a random line added") {
      std::string r = Recording(NewDeal(s), "RANDOM");
      return r.insert(r.find("key 4\n"), "random 0.5\n");
    }
    if (what == "a deal reused") return Recording(used, "AGAIN");
    if (what == "another service's deal") return Recording(NewDeal(other), "OTHER");
    if (what == "sooner than it lasted") return Recording(NewDeal(s), "SLOW", 3600);
    if (what == "a copy") return "# a comment more\n" + genuine;
    if (what == "a loop for ever") {
      const json d = NewDeal(s);
      std::string r = "deal " + d["deal"].get<std::string>() + " " + d["seed"].get<std::string>() + "\n";
      // Language switches, each a redraw and a settings file written: far
      // more than the service's 3 s.
      while (r.size() < (1 << 20) - 8) r += "key 5\n";
      return r;
    }
    return "";
  };
  const Forgery forgeries[] = {
      {"a key changed", 422, "does not verify"},
      {"a random line added", 0, "random"},
      {"a deal reused", 409, "already ranked"},
      {"another service's deal", 403, "not issued by this service"},
      {"sooner than it lasted", 422, "sooner than the run lasted"},
      {"a copy", 409, "copy"},
      {"2 MiB", 413, "1 MiB"},
      {"a loop for ever", 422, "longer"},
  };
  for (const Forgery& f : forgeries) {
    SCOPED_TRACE(f.what);
    const std::string body = submission(f.what);
    Answer a;
    std::thread submit([&] {
      a = std::string(f.what) == "2 MiB" ? PostUnread(s, "/api/runs", 2 << 20) : Post(s, "/api/runs", body);
    });
    // A submission being verified stalls nobody else.
    EXPECT_EQ(Get(s, "/api/records?board=1&colours=4").status, 200);
    submit.join();
    if (f.status)
      EXPECT_EQ(a.status, f.status) << a.body;
    else
      EXPECT_TRUE(a.status == 400 || a.status == 422) << a.body;
    ASSERT_TRUE(a.body.is_object()) << a.body;
    EXPECT_NE(a.body.value("error", "").find(f.error), std::string::npos) << a.body;
    EXPECT_FALSE(a.body.contains("ranks"));
  }
  const Answer table = Get(s, "/api/records?board=1&colours=4");
  ASSERT_EQ(table.body["records"].size(), 1u) << table.body;
  EXPECT_EQ(table.body["records"][0]["name"], "FIRST");
}

// The game takes names in capitals (and leaves out what it cannot show).
TEST_P(Records, NamesAreStoredAsTypedAndShownEscaped) {
  Service s(FreshDatabase(GetParam()));
  for (const std::string name : {"<B>X</B>&", "';DROP TABLE", "A\"B'"}) {
    SCOPED_TRACE(name);
    const Answer a = Post(s, "/api/runs", Recording(NewDeal(s), name));
    ASSERT_EQ(a.status, 201) << a.body;
    EXPECT_EQ(a.body["games"][0]["name"], name);
  }
  const Answer table = Get(s, "/api/records?board=1&colours=4");
  ASSERT_EQ(table.body["records"].size(), 3u) << "the tables are whole";
  std::set<std::string> names;
  for (const json& e : table.body["records"]) names.insert(e["name"].get<std::string>());
  EXPECT_EQ(names, (std::set<std::string>{"<B>X</B>&", "';DROP TABLE", "A\"B'"}));
  const std::string page = s.Client()->Get("/")->body;
  EXPECT_NE(page.find("&lt;B&gt;X&lt;/B&gt;&amp;"), std::string::npos);
  EXPECT_EQ(page.find("<B>X"), std::string::npos);
  EXPECT_NE(page.find("&#39;;DROP TABLE"), std::string::npos);
  EXPECT_NE(page.find("A&quot;B&#39;"), std::string::npos);
}

TEST_P(Records, AServiceKilledDuringSubmissionsLosesNothingAndGoesOn) {
  const std::string database = FreshDatabase(GetParam());
  std::vector<json> deals;
  std::vector<std::string> recordings;
  {
    Service s(database, {"--workers", "4"});
    for (int i = 0; i < 12; ++i) {
      deals.push_back(NewDeal(s));
      recordings.push_back(Recording(deals.back(), "P" + std::to_string(i)));
    }
    // Twelve submissions at once; the service is killed when the third is answered.
    std::atomic<int> answered = 0;
    std::vector<int> statuses(recordings.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < recordings.size(); ++i)
      threads.emplace_back([&, i] {
        statuses[i] = Post(s, "/api/runs", recordings[i]).status;
        ++answered;
      });
    while (answered < 3) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    s.Kill();
    for (std::thread& t : threads) t.join();
    for (int status : statuses) EXPECT_TRUE(status == 201 || status == 0) << status;
    // Each run stored is whole: its entry and its deal's use, or nothing.
    Database db;
    OpenDatabase(database, db);
    for (const DbRow& r : Query(db, "SELECT id FROM runs")) {
      EXPECT_EQ(Query(db, "SELECT run FROM entries WHERE run = $1", {r[0]}).size(), 1u);
      EXPECT_EQ(Query(db, "SELECT id FROM deals WHERE run = $1", {r[0]}).size(), 1u);
    }
    EXPECT_EQ(Query(db, "SELECT id FROM deals").size(), deals.size()) << "no issued deal lost";
    CloseDatabase(db);
  }
  // A restarted service goes on: each run ranks now or is known as stored.
  Service s(database, {"--workers", "4"});
  for (const std::string& r : recordings) {
    const Answer a = Post(s, "/api/runs", r);
    EXPECT_TRUE(a.status == 201 || (a.status == 409 && a.body.value("error", "").find("copy") != std::string::npos))
        << a.body;
  }
  EXPECT_EQ(Get(s, "/api/records?board=1&colours=4&limit=100").body["records"].size(), recordings.size());
}

TEST_P(Records, ReverifyReportsTheRunsThatNoLongerVerify) {
  const std::string database = FreshDatabase(GetParam());
  std::string run;
  {
    Service s(database);
    ASSERT_EQ(Post(s, "/api/runs", Recording(NewDeal(s), "KEPT")).status, 201);
    const Answer a = Post(s, "/api/runs", Recording(NewDeal(s), "CHANGED"));
    ASSERT_EQ(a.status, 201);
    run = a.body["run"];
  }
  const std::string reverify = std::string(KORVALE_RECORDS) + " reverify --database '" + database +
                               "' --verifier " + KORVALE_REPLAY + " --workers 2";
  EXPECT_EQ(std::system((reverify + " >/dev/null 2>&1").c_str()), 0);
  // As a new release that scores otherwise would see it: the run no longer verifies.
  Database db;
  OpenDatabase(database, db);
  const std::string recording = *Query(db, "SELECT recording FROM runs WHERE id = $1", {run})[0][0];
  std::string changed = recording;
  changed.replace(changed.find("type CHANGED"), 12, "type CHANGEX");
  Execute(db, "UPDATE runs SET recording = $1 WHERE id = $2", {changed, run});
  CloseDatabase(db);
  FILE* out = popen((reverify + " 2>/dev/null").c_str(), "r");
  std::string said;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, out)) said += buffer;
  EXPECT_EQ(WEXITSTATUS(pclose(out)), 1);
  EXPECT_EQ(said.rfind(run + ": ", 0), 0u) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "one run, one line: " << said;
}

TEST_P(Records, TheDailyDealIsTheSameForEverybodyAndHasItsTable) {
  setenv("KORVALE_RECORDS_SECRET", "a secret of the tests' own", 1);
  Service s(FreshDatabase(GetParam()));
  Service twin(FreshDatabase("sqlite"));
  setenv("KORVALE_RECORDS_SECRET", "another secret altogether", 1);
  Service stranger(FreshDatabase("sqlite"));
  unsetenv("KORVALE_RECORDS_SECRET");
  Service none(FreshDatabase("sqlite"));
  const Answer a = Get(s, "/api/daily?board=1&colours=4"), b = Get(s, "/api/daily?board=1&colours=4");
  ASSERT_EQ(a.status, 200) << a.body;
  EXPECT_EQ(a.body["daily"], Today());
  EXPECT_EQ(a.body["seed"], b.body["seed"]);
  EXPECT_NE(a.body["deal"], b.body["deal"]) << "each deal ranks one game";
  EXPECT_EQ(Get(twin, "/api/daily").body["seed"], a.body["seed"]);
  EXPECT_NE(Get(stranger, "/api/daily").body["seed"], a.body["seed"]);
  EXPECT_EQ(Get(none, "/api/daily").status, 503);
  const Answer run = Post(s, "/api/runs", Recording(a.body, "DAILY"));
  ASSERT_EQ(run.status, 201) << run.body;
  EXPECT_EQ(run.body["ranks"][0]["daily_place"], 1);
  EXPECT_EQ(Get(s, "/api/records?board=1&colours=4&daily=" + Today()).body["records"][0]["name"], "DAILY");
  EXPECT_EQ(Get(s, "/api/records?board=1&colours=4&daily=2000-01-01").body["records"].size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, Records, testing::Values("sqlite", "postgresql"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(Service, RefusesWhatIsAskedBadlyOrTooOften) {
  Service s(FreshDatabase("sqlite"));
  EXPECT_EQ(Post(s, "/api/deals", "{\"board\": 4, \"colours\": 4}").status, 400);
  EXPECT_EQ(Post(s, "/api/deals", "not json").status, 400);
  EXPECT_EQ(Get(s, "/api/records?board=1").status, 400);
  EXPECT_EQ(Get(s, "/api/records?board=1&colours=4&daily=yesterday").status, 400);
  EXPECT_EQ(Get(s, "/api/runs/nothing").status, 404);
  EXPECT_EQ(Post(s, "/api/runs", "key 4\n").body.value("error", "").find("names no deal") != std::string::npos, true);
  EXPECT_EQ(Post(s, "/api/runs", std::string("deal a 1\n\0", 10)).status, 400) << "no text";
  // A body sent in chunks, past the bound, is refused too.
  auto client = s.Client();
  const auto chunked = client->Post("/api/runs", [](size_t offset, httplib::DataSink& sink) {
    if (offset >= (3u << 20)) {
      sink.done();
      return true;
    }
    const std::string part(65536, 'k');
    return sink.write(part.data(), part.size());
  }, "text/plain");
  ASSERT_TRUE(chunked);
  EXPECT_EQ(chunked->status, 413);
  Service limited(FreshDatabase("sqlite"), {"--deals-per-minute", "3", "--runs-per-minute", "1"});
  for (int i = 0; i < 3; ++i) NewDeal(limited);
  const Answer deal = Post(limited, "/api/deals", "{\"board\": 1, \"colours\": 4}");
  EXPECT_EQ(deal.status, 429);
  EXPECT_NE(deal.body.value("error", "").find("too many deals"), std::string::npos);
  EXPECT_EQ(Post(limited, "/api/runs", "key 4\n").status, 422);
  const Answer run = Post(limited, "/api/runs", "key 4\n");
  EXPECT_EQ(run.status, 429);
  EXPECT_NE(run.body.value("error", "").find("too many runs"), std::string::npos);
}

}  // namespace
