// Reading a help file: column offsets, 47 characters of a line, CR LF lines,
// the 1Ah end of text, missing lines; and which file LoadHelp reads.
#include "io/files.h"
#include "settings/help.h"
#include "settings/settings.h"
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A line as stored: each character plus its column number, modulo 256.
std::string Stored(const std::string& text) {
  std::string out;
  for (size_t k = 1; k <= text.size(); k++) out += static_cast<char>(static_cast<uint8_t>(text[k - 1]) + k);
  return out;
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The decoded text as 152 lines, page 1 first: whole, or read in pieces of
// piece bytes as a file is read.
std::vector<std::string> Decoded(const std::string& file, size_t piece = 0) {
  static HelpPagesText text;
  for (auto& page : text)
    for (std::string& line : page) line = "stale";
  if (piece == 0) {
    DecodeHelpText(Bytes(file), text);
  } else {
    HelpReader reader;
    StartHelpText(reader, text);
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    for (size_t at = 0; at < file.size(); at += piece)
      if (!ReadHelpText(reader, text, bytes + at, std::min(piece, file.size() - at))) break;
  }
  std::vector<std::string> lines;
  for (auto& page : text)
    for (std::string& line : page) lines.push_back(line);
  return lines;
}

struct DecodeCase {
  const char* name;
  std::string file;
  std::vector<std::string> start;  // the first lines; every later one is empty
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

const std::string Long60 = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX";

std::string Lines(int count) {
  std::string file;
  for (int i = 1; i <= count; i++) file += Stored("line " + std::to_string(i)) + "\r\n";
  return file;
}

std::vector<std::string> LineTexts(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; i++) lines.push_back("line " + std::to_string(i));
  return lines;
}

class HelpDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(HelpDecoding, GivesTheLinesOfTheText) {
  std::vector<std::string> lines = Decoded(GetParam().file);
  ASSERT_EQ(lines.size(), size_t{HelpPages * HelpPageLines});
  const std::vector<std::string>& start = GetParam().start;
  for (size_t i = 0; i < lines.size(); i++)
    EXPECT_EQ(lines[i], i < start.size() ? start[i] : "") << "line " << i + 1;
  for (size_t piece : {1, 2, 3, 47})
    EXPECT_EQ(Decoded(GetParam().file, piece), lines) << "read in pieces of " << piece;
}

INSTANTIATE_TEST_SUITE_P(
    Files, HelpDecoding,
    testing::Values(
        DecodeCase{"Empty", "", {}},
        DecodeCase{"CrLfLines", Stored("Ab c") + "\r\n" + Stored("d") + "\r\n", {"Ab c", "d"}},
        // 'A' + 1 = 'B', 'A' + 2 = 'C'; FFh at column 3 is stored as 02h.
        DecodeCase{"ColumnOffsetsWrapAround", "BC\x02\r\n", {"AA\xFF"}},
        DecodeCase{"SameCharacterStoredApart", "\x21\x22\x23\r\n", {"   "}},
        DecodeCase{"FortySevenOfSixtyCharacters", Stored(Long60) + "\r\n" + Stored("next") + "\r\n",
                   {Long60.substr(0, 47), "next"}},
        DecodeCase{"LastLineWithoutLineEnd", Stored("one") + "\r\n" + Stored("two"), {"one", "two"}},
        DecodeCase{"EmptyLinesKeepTheirPlace", "\r\n\r\n" + Stored("third") + "\r\n", {"", "", "third"}},
        // 07h at column 3 is stored as 0Ah: a character, not a line end.
        DecodeCase{"StoredLineFeedIsACharacter", Stored("ab\x07" "c") + "\r\n" + Stored("d"), {"ab\x07" "c", "d"}},
        DecodeCase{"CarriageReturnAloneEndsALine", Stored("b") + "\r" + Stored("c") + "\r\r\n" + Stored("d"),
                   {"b", "c", "", "d"}},
        DecodeCase{"EndOfTextByte", Stored("one") + "\r\n" + Stored("tw") + "\x1A" + Stored("three") + "\r\n", {"one", "tw"}},
        DecodeCase{"EndOfTextInTheSkippedRest", Stored(Long60.substr(0, 50)) + "\x1A\r\n" + Stored("gone"),
                   {Long60.substr(0, 47)}},
        DecodeCase{"TwentyLinesFillPageOneAndStartPageTwo", Lines(20), LineTexts(20)},
        DecodeCase{"LinesAfterTheEighthPageAreIgnored", Lines(160), LineTexts(152)}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// LoadHelp in a folder of its own, with the settings and help state restored.
class LoadHelpTest : public testing::Test {
 protected:
  void SetUp() override {
    savedSettings = Settings;
    savedDir = std::filesystem::current_path();
    dir = std::filesystem::temp_directory_path() / ("korvale-help-test-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    std::filesystem::current_path(savedDir);
    std::filesystem::remove_all(dir);
    Settings = savedSettings;
    Help = HelpState();
    SetSearchFolders({});
  }
  void Write(const char* name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }

  SettingsState savedSettings;
  std::filesystem::path savedDir, dir;
};

TEST_F(LoadHelpTest, ReadsTheFileOfTheLanguage) {
  Write("KORVALE.CPT", Stored("Portugues") + "\r\n");
  Write("KORVALEI.CPT", Stored("English") + "\r\n");
  for (int language : {0, 1}) {
    Settings.Language = static_cast<int16_t>(language);
    Help = HelpState();
    LoadHelp();
    EXPECT_TRUE(Help.HelpLoaded);
    EXPECT_TRUE(Help.HelpAvailable);
    EXPECT_EQ(Help.HelpText[0][0], language == 0 ? "Portugues" : "English");
  }
}

TEST_F(LoadHelpTest, MissingFileCountsAsAnAttempt) {
  Write("KORVALE.CPT", Stored("Portugues") + "\r\n");
  Settings.Language = 1;
  LoadHelp();
  EXPECT_TRUE(Help.HelpLoaded);
  EXPECT_FALSE(Help.HelpAvailable);
  Settings.Language = 0;
  LoadHelp();
  EXPECT_TRUE(Help.HelpAvailable);
  EXPECT_EQ(Help.HelpText[0][0], "Portugues");
}

// The game folder's own file wins; otherwise the first search folder that
// holds one; with none the file is not available.
TEST_F(LoadHelpTest, SearchFoldersAfterTheCurrentFolder) {
  for (const char* folder : {"first", "second"}) {
    std::filesystem::create_directory(folder);
    Write((std::string(folder) + "/KORVALEI.CPT").c_str(), Stored(folder) + "\r\n");
  }
  Write("second/KORVALE.CPT", Stored("segundo") + "\r\n");
  SetSearchFolders({(dir / "missing").string(), (dir / "first").string(), (dir / "second").string()});
  const struct {
    int language;
    const char* own;  // the game folder's file, or nullptr
    const char* shown;
  } cases[] = {{1, nullptr, "first"}, {0, nullptr, "segundo"}, {1, "own", "own"}};
  for (const auto& c : cases) {
    if (c.own) Write("KORVALEI.CPT", Stored(c.own) + "\r\n");
    Settings.Language = static_cast<int16_t>(c.language);
    Help = HelpState();
    LoadHelp();
    EXPECT_TRUE(Help.HelpAvailable) << c.shown;
    EXPECT_EQ(Help.HelpText[0][0], c.shown);
  }
  SetSearchFolders({(dir / "missing").string()});
  std::filesystem::remove("KORVALEI.CPT");
  Help = HelpState();
  LoadHelp();
  EXPECT_FALSE(Help.HelpAvailable);
}

}  // namespace
