// The recordings' key lines and names, and the rule that keeps them.
#include "host/machine/execute.h"
#include "host/machine/hex.h"
#include "host/machine/keys.h"
#include "host/machine/machine.h"
#include "host/machine/script.h"
#include "host/machine/text.h"
#include "host/record/keeping.h"
#include "host/record/recorder.h"
#include "host/record/resume.h"
#include "io/keycodes.h"
#include "records/records.h"
#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <csignal>
#include <regex>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(RecordingLines, EveryKeyLineGivesBackItsCodes) {
  for (int first = 1; first < 256; first++) {
    std::vector<uint8_t> codes;
    const std::string line = KeyLine(static_cast<uint8_t>(first));
    ASSERT_TRUE(KeyCodesOf(line.substr(4), codes)) << line;
    EXPECT_EQ(codes, std::vector<uint8_t>{static_cast<uint8_t>(first)}) << line;
  }
  for (int scan = 0; scan < 256; scan++) {
    std::vector<uint8_t> codes;
    const std::string line = KeyLine(0, static_cast<uint8_t>(scan));
    ASSERT_TRUE(KeyCodesOf(line.substr(4), codes)) << line;
    EXPECT_EQ(codes, (std::vector<uint8_t>{0, static_cast<uint8_t>(scan)})) << line;
  }
}

TEST(RecordingLines, EveryKeyOfTheTableIsNamedOnceAndGivesItsCodes) {
  for (const DosKey& key : DosKeys) {
    const std::string name(key.name);
    EXPECT_EQ(FindDosKey(key.name), &key) << name << " is named once";
    std::vector<uint8_t> codes;
    ASSERT_TRUE(KeyCodesOf(name, codes)) << name;
    EXPECT_EQ(codes, (key.extended ? std::vector<uint8_t>{0, key.code} : std::vector<uint8_t>{key.code})) << name;
  }
  for (const char* name : {"Alt+a", "Ctrl+1", "Alt+", "F13", "enter"}) {
    std::vector<uint8_t> codes;
    EXPECT_FALSE(KeyCodesOf(name, codes)) << name;
  }
}

TEST(RecordingLines, HexadecimalBytesGoBothWays) {
  std::vector<uint8_t> all(256), back;
  for (int i = 0; i < 256; i++) all[i] = static_cast<uint8_t>(i);
  ASSERT_TRUE(BytesOfHex(HexOf(all), back));
  EXPECT_EQ(back, all);
  EXPECT_TRUE(BytesOfHex("0aFf", back));
  EXPECT_EQ(back, (std::vector<uint8_t>{0x0A, 0xFF}));
  for (const char* bad : {"0", "0G", " 1", "+1", "-1", "1 "}) EXPECT_FALSE(BytesOfHex(bad, back)) << bad;
}

TEST(RecordingLines, TextSplitsIntoLinesWordsAndNumbers) {
  using Strings = std::vector<std::string>;
  EXPECT_EQ(LinesOf(""), Strings{});
  EXPECT_EQ(LinesOf("\n"), Strings{""});
  EXPECT_EQ(LinesOf("a\n\nb c"), (Strings{"a", "", "b c"}));
  EXPECT_EQ(LinesOf("a\r\nb\n"), (Strings{"a\r", "b"}));
  EXPECT_EQ(WordsOf(""), Strings{});
  EXPECT_EQ(WordsOf(" \t "), Strings{});
  EXPECT_EQ(WordsOf("0.5\t 0.25  1e-05 "), (Strings{"0.5", "0.25", "1e-05"}));
  EXPECT_EQ(NumbersOf("12:34:56.07"), (std::vector<int>{12, 34, 56, 7}));
  EXPECT_EQ(NumbersOf("2026-12-20"), (std::vector<int>{2026, 12, 20}));
  EXPECT_EQ(NumbersOf("639 479"), (std::vector<int>{639, 479}));
  EXPECT_EQ(NumbersOf("99999999999"), std::vector<int>{2147483647});
  EXPECT_EQ(NumbersOf("none"), std::vector<int>{});
}

TEST(RecordingNames, AreTheStartDateAndTime) {
  EXPECT_EQ(RecordingName(2026, 3, 4, 5, 6, 7, 1), "2026-03-04_05-06-07.korvale.txt");
  EXPECT_EQ(RecordingName(2026, 3, 4, 5, 6, 7, 2), "2026-03-04_05-06-07_2.korvale.txt");
  // The names given now, and those the recorder gave before.
  for (const char* name : {"2026-03-04_05-06-07.korvale.txt", "2026-03-04_05-06-07_12.korvale.txt",
                           "2026-03-04_05-06-07.txt", "2026-03-04_05-06-07_12.txt"})
    EXPECT_TRUE(IsRecordingName(name)) << name;
  for (const char* name : {"notes.txt", "2026-03-04_05-06-07", "2026-03-04-05-06-07.txt", "2026-03-04_05-06-07_.txt",
                           "2026-03-04_05-06-07_x.txt", "x2026-03-04_05-06-07.txt",
                           "2026-03-04_05-06-07_1.txt", "2026-03-04_05-06-07_02.txt",
                           "notes.korvale.txt", "2026-03-04_05-06-07.korvale", "2026-03-04_05-06-07_1.korvale.txt",
                           "2026-03-04_05-06-07_02.korvale.txt", "2026-03-04_05-06-07.korvale_2.txt",
                           "2026-03-04_05-06-07.KORVALE.txt", "2026-03-04_05-06-07.x.korvale.txt"})
    EXPECT_FALSE(IsRecordingName(name)) << name;
}

namespace {

using Bytes = std::vector<uint8_t>;

// A records table of blank entries, with scores at the given places of the
// first list.
Bytes Table(std::vector<std::pair<int, int>> scores) {
  Bytes table;
  for (int i = 0; i < 108; i++) {
    table.push_back(12);
    table.insert(table.end(), 12, ' ');
    table.insert(table.end(), 20, 0);
  }
  for (auto [place, score] : scores) {
    uint8_t* entry = &table[static_cast<size_t>(place) * 33];
    entry[0] = 3;
    std::copy_n("ABC", 3, entry + 1);
    entry[13] = static_cast<uint8_t>(score);
  }
  return table;
}

// A recording that starts with one table and ends with another, or has no
// ending (killed) when end is empty.
std::string Recording(const Bytes& start, const Bytes& end = {}) {
  return "# a run\nclock 12:00:00.00\nfile KORVALE.REC " + HexOf(start) +
         "\nfile KORVALE.CPT 414243\nwait 1.5\nkey 9\n" +
         (end.empty() ? "" : "close\nexpect KORVALE.REC " + HexOf(end) + "\n");
}

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string Text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path FreshFolder(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("korvale-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void Keep(const fs::path& dir, const Bytes& table, size_t kept) {
  const int folder = OpenRecordingsFolder(dir.string());
  ASSERT_GE(folder, 0);
  KeepRecordings(folder, table, kept);
  close(folder);
}

RunStart StartOf(const fs::path& file) {
  const int fd = open(file.c_str(), O_RDONLY);
  const RunStart start = ReadRunStart(fd);
  close(fd);
  return start;
}

}  // namespace

// Only the first lines are read: the records line's digits (its first 3,564
// bytes), and whether a line of input follows the set-up.
TEST(RecordsEntered, AreTheLaterTablesNewEntriesAsOftenAsNew) {
  const Bytes before = Table({{0, 50}}), after = Table({{0, 50}, {1, 50}, {2, 70}, {12, 90}});
  std::vector<std::pair<int, int32_t>> entered;
  for (const RecordFileEntry& e : EnteredRecords(before, after)) entered.push_back({e.list, e.score});
  EXPECT_EQ(entered, (std::vector<std::pair<int, int32_t>>{{0, 50}, {0, 70}, {1, 90}}));
  EXPECT_TRUE(EnteredRecords(after, after).empty());
  EXPECT_TRUE(EnteredRecords(after, before).empty()) << "blank entries are entered by nobody";
  EXPECT_EQ(RecordFileEntries(Bytes(after.begin(), after.begin() + 40)).size(), 1u) << "only whole entries";
  EXPECT_EQ(RecordFileEntries(after).size(), 108u);
}

TEST(RecordingsKept, ReadOnlyTheRecordsAtTheStartAndWhetherInputCame) {
  const fs::path dir = FreshFolder("start");
  const std::string longTable(2 * 3564, 'A'), help(300000, '4');
  struct Case { std::string text; bool input; std::string records; };
  const Case cases[] = {
      {"", false, ""},
      {"# a run\nclock 12:00:00.00\nrandom 0.5\n", false, ""},
      {"file KORVALE.REC 0A0B\nfile KORVALE.CPT 41\nwait 1.000\nkey 4\n", true, "0A0B"},
      {"file KORVALE.REC 0A\nwait 2\naway\nback\nclose\nexpect KORVALE.REC 0B\n", false, "0A"},
      {"file KORVALE.REC 0A\nclick 1 2", true, "0A"},  // a torn last line
      {"file KORVALE.REC " + longTable + "FF\nkey 4\n", true, longTable},
      {"file KORVALE.CPT " + help + "\nfile KORVALE.REC 0C\n" + help + "\nkey 4\n", true, "0C"},
  };
  for (const Case& c : cases) {
    Write(dir / "r.txt", c.text);
    const RunStart start = StartOf(dir / "r.txt");
    EXPECT_EQ(start.input, c.input) << c.text.substr(0, 60);
    EXPECT_EQ(start.records, c.records) << c.text.substr(0, 60);
  }
  fs::remove_all(dir);
}

// Runs follow one another: what a run entered is what the next run's start
// (or, for the newest, the table now) holds and its own start did not.
TEST(RecordingsKept, RunsWithStandingRecordsAndTheNewestOthers) {
  const fs::path dir = FreshFolder("keep");
  // Now the table holds the scores 90 and 50 (70 was entered, then pushed out).
  const Bytes now = Table({{0, 90}, {1, 50}});
  // Old runs, named as the recorder named them before: one entered 50 and
  // was killed, one entered 70, one nothing, one 90 (70 went).
  Write(dir / "2020-01-01_10-00-00.txt", Recording(Table({})));
  Write(dir / "2020-01-01_10-00-00_2.txt", Recording(Table({{0, 50}}), Table({{0, 70}, {1, 50}})));
  Write(dir / "2020-01-01_10-00-00_10.txt", Recording(Table({{0, 70}, {1, 50}}), Table({{0, 70}, {1, 50}})));
  Write(dir / "2020-01-02_10-00-00.txt", Recording(Table({{0, 70}, {1, 50}})));
  // Thirty later runs without a record, one of them killed, and between
  // them runs without input: never counted, and removed.
  std::vector<std::string> ordinary, idle;
  for (int i = 0; i < 30; i++) {
    ordinary.push_back(RecordingName(2021, 1, 1 + i, 12, 0, 0, 1));
    Write(dir / ordinary.back(), i == 25 ? Recording(now) : Recording(now, now));
    idle.push_back(RecordingName(2021, 1, 1 + i, 13, 0, 0, 1));
    const std::string setUp = "# a run\nfile KORVALE.REC " + HexOf(now) + "\n";
    const std::string away = setUp + "wait 3\naway\nclose\nexpect KORVALE.REC " + HexOf(now) + "\n";
    Write(dir / idle.back(), i % 3 == 0 ? "" : i % 3 == 1 ? setUp : away);
  }
  Write(dir / "notes.txt", Recording(Table({}), now));
  fs::create_directory(dir / "2019-01-01_10-00-00.txt");
  Write(dir.string() + "-victim.txt", "kept");
  fs::create_symlink(dir.string() + "-victim.txt", dir / "2019-01-02_10-00-00.txt");

  Keep(dir, now, 20);
  EXPECT_TRUE(fs::exists(dir / "2020-01-01_10-00-00.txt")) << "its record stands, although it was killed";
  EXPECT_FALSE(fs::exists(dir / "2020-01-01_10-00-00_2.txt")) << "its record is gone: an old run";
  EXPECT_FALSE(fs::exists(dir / "2020-01-01_10-00-00_10.txt")) << "it entered no record";
  EXPECT_TRUE(fs::exists(dir / "2020-01-02_10-00-00.txt")) << "its record stands";
  for (int i = 0; i < 30; i++) EXPECT_EQ(fs::exists(dir / ordinary[i]), i >= 10) << ordinary[i];
  for (const std::string& name : idle) EXPECT_FALSE(fs::exists(dir / name)) << name << ": no input";
  EXPECT_TRUE(fs::exists(dir / "notes.txt")) << "no recording's name: never removed";
  EXPECT_TRUE(fs::exists(dir / "2019-01-01_10-00-00.txt")) << "a folder is no recording";
  EXPECT_TRUE(fs::is_symlink(dir / "2019-01-02_10-00-00.txt")) << "a link is no recording";
  EXPECT_EQ(Text(dir.string() + "-victim.txt"), "kept");

  // The newest runs are kept by their order in time, the numbered ones too.
  Keep(dir, Table({}), 2);
  EXPECT_TRUE(fs::exists(dir / ordinary[29]));
  EXPECT_TRUE(fs::exists(dir / ordinary[28]));
  EXPECT_FALSE(fs::exists(dir / ordinary[27]));
  EXPECT_FALSE(fs::exists(dir / "2020-01-01_10-00-00.txt")) << "no record of it stands in an empty table";
  EXPECT_FALSE(fs::exists(dir / "2020-01-02_10-00-00.txt"));
  fs::remove_all(dir);
  fs::remove(dir.string() + "-victim.txt");
}

// A recordings folder that is a symbolic link is refused: the rule never
// reads or removes anything where it leads, and the run is not recorded.
TEST(RecordingsKept, ASymbolicLinkToAFolderIsRefused) {
  const fs::path dir = FreshFolder("linked");
  fs::create_directory(dir / "elsewhere");
  for (int i = 0; i < 30; i++) Write(dir / "elsewhere" / RecordingName(2021, 1, 1 + i, 12, 0, 0, 1), "");
  fs::create_directory_symlink("elsewhere", dir / "recordings");
  EXPECT_EQ(OpenRecordingsFolder((dir / "recordings").string()), -1);

  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  testing::internal::CaptureStderr();
  StartRecording("recordings", {12, 0, 0, 0}, {2024, 2, 28, 3});
  RecordInput("key 4");
  FinishRecording();
  const std::string errors = testing::internal::GetCapturedStderr();
  fs::current_path(previous);
  EXPECT_NE(errors.find("recordings is a symbolic link"), std::string::npos) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "elsewhere"), fs::directory_iterator()), 30);
  fs::remove_all(dir);
}

// The recorder writes as it goes: set-up lines with the files, then each
// input after its wait; a provisional ending is taken back by the next input.
TEST(Recorder, WritesEachInputAtOnceAndTakesAProvisionalEndingBack) {
  const fs::path dir = fs::temp_directory_path() / ("korvale-recorder-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  Write("KORVALE.CFG", std::string("\x02\x00\x04\x00\x07\x00\x01\x00\x01", 9));
  StartRecording("recordings", {23, 59, 59, 99}, {2024, 2, 28, 3});
  RecordSetUp("mouse on");
  RecordInput("key 4");
  const fs::path file = dir / "recordings" / "2024-02-28_23-59-59.korvale.txt";
  const std::string first = Text(file);
  EXPECT_EQ(first.rfind("key 4\n"), first.size() - 6) << "written before the wait returns";
  for (const char* line : {"\nclock 23:59:59.99\n", "\ndate 2024-02-28\n", "\nmouse on\n", "\nfile KORVALE.CFG 020004000700010001\n"})
    EXPECT_NE(first.find(line), std::string::npos) << line;
  EXPECT_EQ(first.find("file KORVALE.REC"), std::string::npos) << "no records file yet";

  RecordEnding();
  const std::string ended = Text(file);
  EXPECT_EQ(ended, first + EndingForNow + "close\nexpect KORVALE.CFG 020004000700010001\n");
  RecordInput("key 9");
  const std::string next = Text(file);
  ASSERT_EQ(next.compare(0, first.size(), first), 0);
  // The real time since the last input (if a millisecond passed), then the key.
  EXPECT_TRUE(std::regex_match(next.substr(first.size()), std::regex("(wait 0\\.\\d\\d\\d\n)?key 9\n")))
      << next.substr(first.size());

  // The lines are the machine's: parsed whole, they gave it its keys.
  ReplayScript script;
  EXPECT_EQ(ParseReplayScript(next, script), "");
  EXPECT_EQ(Machine.keys, (std::deque<uint8_t>{'4', '9'}));
  FinishRecording();
  EXPECT_EQ(Text(file), next + "expect KORVALE.CFG 020004000700010001\n");
  fs::current_path(previous);
  fs::remove_all(dir);
}

// A write that fails midway (here the file-size limit, as a full disk
// would) leaves the recording at its last whole line.
TEST(Recorder, AFailedWriteLeavesOnlyWholeLines) {
  const fs::path dir = fs::temp_directory_path() / ("korvale-recorder-torn-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "recordings" / "2024-02-28_23-59-59.korvale.txt";
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.c_str()) != 0 || !std::freopen("/dev/null", "w", stderr)) _exit(99);
    std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
    StartRecording("recordings", {23, 59, 59, 99}, {2024, 2, 28, 3});
    RecordInput("key 4");
    const rlimit limit{static_cast<rlim_t>(fs::file_size(file) + 10), RLIM_INFINITY};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(98);
    RecordInput("type abcdefghijklmnopqrstuvwxyz");
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string text = Text(file);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.rfind("key 4\n"), text.size() - 6) << "the first input is the last whole line";
  fs::remove_all(dir);
}

// Nothing goes to disk before the player's first input: a run that only went
// away, came back and was closed leaves no recording; with a key after that,
// the recording holds the whole run, without the ending it took back.
TEST(Recorder, MakesTheFileAtThePlayersFirstInput) {
  const fs::path dir = FreshFolder("first-input");
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  StartRecording("recordings", {10, 0, 0, 0}, {2024, 3, 1, 5});
  RecordInput("away");
  RecordEnding();
  RecordInput("back");
  RecordInput("close");
  FinishRecording();
  EXPECT_TRUE(fs::is_empty(dir / "recordings"));

  StartRecording("recordings", {10, 0, 0, 0}, {2024, 3, 1, 5});
  RecordInput("away");
  RecordEnding();
  RecordInput("back");
  RecordInput("key 4");
  FinishRecording();
  const std::string text = Text(dir / "recordings" / "2024-03-01_10-00-00.korvale.txt");
  const size_t away = text.find("\naway\n"), back = text.find("\nback\n"), key = text.find("\nkey 4\n");
  EXPECT_NE(text.find("# A KORVALE run"), std::string::npos);
  EXPECT_TRUE(away != std::string::npos && away < back && back < key && key != std::string::npos) << text;
  EXPECT_EQ(text.find("close"), std::string::npos) << text;
  fs::current_path(previous);
  fs::remove_all(dir);
}

// A ranked run records the deal of each game as it begins and no random
// line; the machine draws the game's tiles from the deal's seed at once.
TEST(Recorder, ARankedRunRecordsItsDealsAndNoRandomLine) {
  const fs::path dir = FreshFolder("ranked");
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  StartRecording("recordings", {10, 0, 0, 0}, {2024, 3, 1, 5}, true);
  RecordInput("key 4");
  ASSERT_TRUE(RecordDeal("day-7", 18446744073709551615u));
  const double dealt = HostRandomFraction();
  RecordInput("key 9");
  FinishRecording();
  const std::string text = Text(dir / "recordings" / "2024-03-01_10-00-00.korvale.txt");
  EXPECT_EQ(text.find("random"), std::string::npos) << text;
  EXPECT_NE(text.find("\nkey 4\ndeal day-7 18446744073709551615\n"), std::string::npos) << text;
  ReplayScript script;
  ASSERT_EQ(ParseReplayScript(text, script), "");
  EXPECT_EQ(DealFault(script), "");
  // The same deal run on a machine of any other state gives the same first tile.
  Machine = MachineState();
  Machine.clockMs = 1234;
  HostSeedRandom();
  ExecuteText("deal day-7 18446744073709551615");
  EXPECT_EQ(HostRandomFraction(), dealt);

  // An unranked run records random lines and no deal.
  StartRecording("recordings", {11, 0, 0, 0}, {2024, 3, 1, 5});
  RecordInput("key 4");
  EXPECT_FALSE(RecordDeal("day-8", 1));
  FinishRecording();
  const std::string unranked = Text(dir / "recordings" / "2024-03-01_11-00-00.korvale.txt");
  EXPECT_NE(unranked.find("\nrandom "), std::string::npos);
  EXPECT_EQ(unranked.find("deal"), std::string::npos);
  fs::current_path(previous);
  fs::remove_all(dir);
}

// What a start resumes: the newest recording, when it holds input and no
// ending but one for now; it is replayed in a temporary folder that holds
// its starting files, up to its last whole line.
TEST(Resume, TakesTheNewestRecordingCutShortInsideItsLines) {
  const fs::path dir = fs::temp_directory_path() / ("korvale-resume-" + std::to_string(getpid()));
  const fs::path previous = fs::current_path();
  const std::string start = "clock 12:00:00.00\nfile KORVALE.CFG 020004000700010001\nmouse on\n";
  struct Case {
    const char* what;
    std::string last;  // the newest recording; an older one is never taken
    bool resumed;
    const char* problem;  // the start of what the player is told
    uint8_t keys = 0;     // the keys the replay has taken once it has caught up
  };
  const Case cases[] = {
      {"killed", start + "key 4\nwait 1.5\nkey a\n", true, "", 2},
      {"a torn line", start + "key 4\nkey a", true, "", 1},
      {"an ending for now", start + "key 4\naway\n" + EndingForNow + "close\nexpect KORVALE.CFG 00\n", true, "", 1},
      {"ended", start + "key 4\nclose\nexpect KORVALE.CFG 00\n", false, ""},
      {"no input", start + "wait 2\n", false, ""},
      {"no script", start + "key 4\nkey nothing\n", false, "korvale: the game cut short cannot go on (recordings/"},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir / "recordings");
    fs::current_path(dir);
    Write(dir / "recordings/2024-02-28_10-00-00.korvale.txt", start + "key 5\n");
    Write(dir / "recordings/2024-02-28_11-00-00.korvale.txt", c.last);
    std::string problem;
    EXPECT_EQ(StartCatchingUp("recordings", problem), c.resumed) << c.what;
    EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.what << ": " << problem;
    EXPECT_EQ(problem.empty(), *c.problem == 0) << c.what;
    EXPECT_EQ(CatchingUp(), c.resumed) << c.what;
    if (c.resumed) {
      EXPECT_NE(fs::current_path(), dir) << c.what;
      EXPECT_EQ(Text("KORVALE.CFG"), std::string("\x02\x00\x04\x00\x07\x00\x01\x00\x01", 9)) << c.what;
      while (CatchUpInput()) continue;
      EXPECT_EQ(Machine.keys.size(), c.keys) << c.what;
      const fs::path replayed = fs::current_path();
      StopCatchingUp();
      EXPECT_EQ(fs::current_path(), dir) << c.what;
      EXPECT_FALSE(fs::exists(replayed)) << c.what;
    }
    EXPECT_EQ(Text(dir / "recordings/2024-02-28_11-00-00.korvale.txt"), c.last) << c.what << ": untouched";
    EXPECT_FALSE(fs::exists(dir / "recordings/.resuming")) << c.what;
  }
  // A replay that did not come to its end the last time is not tried again.
  Write(dir / "recordings/2024-02-28_11-00-00.korvale.txt", start + "key 4\n");
  Write(dir / "recordings/.resuming", "");
  std::string problem;
  EXPECT_FALSE(StartCatchingUp("recordings", problem));
  EXPECT_EQ(problem, "korvale: the game cut short cannot go on (its replay did not come to its end the last time); "
                     "a new run starts");
  EXPECT_FALSE(fs::exists(dir / "recordings/.resuming"));
  EXPECT_TRUE(StartCatchingUp("recordings", problem)) << "the start after it tries again";
  StopCatchingUp();
  fs::current_path(previous);
  fs::remove_all(dir);
}
