// Ranked play on the desktop with the real records service: the game fetches
// a deal ahead, plays its game on it, and submits the run at its end, which
// reaches the service's table; a run the service could not take is kept
// and sent at the next start.
#include "desktop_harness.h"
#include "replay_runner.h"
#include "service/database.h"
#include "service_harness.h"
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The menu's "Mouse off", then a game on the standard board: a tile at A0,
// F10, and the name entry of its record (its gallery row left out).
const std::string ToNameEntry = "mouse on\nclick 400 326\nshot menu.png\nkey 4\nkey a\nkey 0\nkey F10\nshot name.png\n";
const Area FirstGalleryRow{200, 140, 639, 164};

// Waits until the service has issued count deals (the game asks for them
// ahead); false after a generous while.
bool DealsIssued(const Service& service, int count) {
  Database db;
  OpenDatabase(service.database, db);
  bool issued = false;
  for (int tries = 0; tries < 600 && !issued; tries++) {
    issued = std::stoi(*Query(db, "SELECT count(*) FROM deals")[0][0]) >= count;
    if (!issued) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  CloseDatabase(db);
  return issued;
}

// Plays the game on the desktop to a record named AB, back at the menu.
void PlayToARecord(DesktopRun& run, const std::string& dir, const Service& service) {
  const std::string replayDir = FreshDir("ranked-replay", true);
  ASSERT_EQ(RunReplay(replayDir, ToNameEntry).status, 3);
  run.arguments = {"--dir", ".", "--records-server", "http://127.0.0.1:" + std::to_string(service.port)};
  ASSERT_TRUE(run.Start(dir, {"SDL_AUDIODRIVER=none"}));
  ASSERT_TRUE(DealsIssued(service, 1)) << "the first game's deal, asked for at start";
  run.Click(400, 326);
  ASSERT_EQ(run.WaitForScreen(ReadShot(replayDir + "/menu.png")), 0);
  run.Keys("4 a 0 F10");
  ASSERT_EQ(run.WaitForScreen(ReadShot(replayDir + "/name.png"), {FirstGalleryRow}), 0);
  run.Type("ab");
  run.Keys("Return space");
}

}  // namespace

TEST(Ranked, ADesktopGameOnADealReachesTheTable) {
  SKIP_WITHOUT_XVFB();
  Service service(FreshDatabase("sqlite"));
  const std::string dir = FreshDir("ranked", true);
  DesktopRun run;
  PlayToARecord(run, dir, service);
  run.Keys("9");
  ASSERT_EQ(run.WaitExit(60), 0);
  const std::string errors = Text(dir + "/stderr.txt");
  EXPECT_NE(errors.find("korvale: the run is verified and ranked: game 1, "), std::string::npos) << errors;
  const Answer table = Get(service, "/api/records?board=2&colours=4");
  ASSERT_EQ(table.status, 200) << table.body.dump();
  ASSERT_EQ(table.body["records"].size(), 1u) << table.body.dump();
  EXPECT_EQ(table.body["records"][0]["name"], "AB");
  EXPECT_GT(table.body["records"][0]["score"].get<int>(), 0);
  // The recording names its deal and holds no random line.
  const std::string recording = Text(dir + "/recordings/" + std::filesystem::directory_iterator(dir + "/recordings")->path().filename().string());
  EXPECT_NE(recording.find("\nkey 4\ndeal "), std::string::npos);
  EXPECT_EQ(recording.find("random"), std::string::npos);
}

TEST(Ranked, ARunTheServiceCouldNotTakeIsKeptAndSentAtTheNextStart) {
  SKIP_WITHOUT_XVFB();
  const std::string database = FreshDatabase("sqlite");
  const std::string dir = FreshDir("ranked-kept", true);
  {
    Service service(database);
    DesktopRun run;
    PlayToARecord(run, dir, service);
    ASSERT_TRUE(DealsIssued(service, 2)) << "the next game's deal, asked for as the first began";
    service.Kill();
    run.Keys("9");
    ASSERT_EQ(run.WaitExit(60), 0);
  }
  const std::string errors = Text(dir + "/stderr.txt");
  EXPECT_NE(errors.find("it is kept and sent at the next start"), std::string::npos) << errors;
  ASSERT_EQ(std::distance(std::filesystem::directory_iterator(dir + "/submissions"), {}), 1);

  // The service again, on its database: the next start sends the run.
  Service again(database);
  DesktopRun next;
  next.arguments = {"--dir", ".", "--records-server", "http://127.0.0.1:" + std::to_string(again.port) + "/"};
  ASSERT_TRUE(next.Start(dir, {"SDL_AUDIODRIVER=none"}));
  Answer table;
  for (int tries = 0; tries < 600; tries++) {
    table = Get(again, "/api/records?board=2&colours=4");
    if (table.body.value("records", nlohmann::json::array()).size() == 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(table.body["records"].size(), 1u) << table.body.dump();
  EXPECT_EQ(table.body["records"][0]["name"], "AB");
  next.Close();
  EXPECT_EQ(next.WaitExit(60), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir + "/submissions")) << "sent, and no longer kept";
}
