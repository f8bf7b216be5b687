// The parts made from the table of preferences agree with it: the desktop's
// flags and --help, the replay's prefer lines, and the two man pages, which
// are written by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/desktop/options.h"
#include "host/machine/script.h"
#include "host/preferences.h"

#ifndef KORVALE_SOURCE_DIR
#error "KORVALE_SOURCE_DIR must be defined as the repository root, which holds the man pages' sources"
#endif

namespace {

// The lines of a man page's source, its "\-" read as "-".
std::vector<std::string> ManLines(const std::string& path) {
  std::ifstream in(std::string(KORVALE_SOURCE_DIR) + "/" + path);
  EXPECT_TRUE(in) << "cannot open " << path;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    for (size_t at = line.find("\\-"); at != std::string::npos; at = line.find("\\-", at)) line.erase(at, 1);
    lines.push_back(line);
  }
  return lines;
}

// The line after the first that is after, or "".
std::string LineAfter(const std::vector<std::string>& lines, const std::string& after) {
  for (size_t i = 0; i + 1 < lines.size(); i++)
    if (lines[i] == after) return lines[i + 1];
  return "";
}

// A .BR line's words in bold: those outside its quoted pieces, each with
// the quoted piece that follows it ("" for none).
std::vector<std::pair<std::string, std::string>> BoldWords(const std::string& line) {
  std::vector<std::pair<std::string, std::string>> words;
  std::istringstream in(line.rfind(".BR ", 0) == 0 ? line.substr(4) : "");
  for (std::string word; in >> std::ws && in.peek() != EOF;) {
    if (in.peek() == '"') {
      in.get();
      std::getline(in, word, '"');
      if (!words.empty()) words.back().second = word;
    } else if (in >> word && word != ";") {
      words.push_back({word, ""});
    }
  }
  return words;
}

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const Preference& p : PreferenceTable) names.push_back(p.name);
  return names;
}

TEST(Preferences, EachFlagTurnsItsPreferenceFromTheDefaultAndHasItsHelpLine) {
  const std::string usage = UsageText();
  for (const Preference& p : PreferenceTable) {
    const std::string flag = PreferenceFlagName(p);
    const char* args[] = {"korvale", flag.c_str()};
    DesktopOptions options;
    std::string error;
    ASSERT_EQ(ParseOptions(2, args, options, error), OptionsResult::Run) << error;
    ASSERT_EQ(options.preferences.size(), 1u) << flag;
    EXPECT_EQ(options.preferences[0].flag, p.flag) << flag;
    EXPECT_EQ(options.preferences[0].on, !p.on.desktop) << flag;
    const size_t at = usage.find("  " + flag + " ");
    ASSERT_NE(at, std::string::npos) << flag;
    const std::string line = usage.substr(at, usage.find('\n', at) - at);
    EXPECT_NE(line.find(p.on.desktop ? p.offHelp : p.about), std::string::npos) << line;
  }
}

TEST(Preferences, ThePreferLineTakesEachNameAndNoOther) {
  for (const Preference& p : PreferenceTable) {
    ReplayScript script;
    EXPECT_EQ(ParseReplayScript(std::string("prefer ") + p.name + " off\n", script), "") << p.name;
  }
  ReplayScript script;
  const std::string error = ParseReplayScript("prefer colours on\n", script);
  for (const std::string& name : Names()) EXPECT_NE(error.find(name), std::string::npos) << error;
}

TEST(Preferences, TheDesktopManPageListsEachFlagAndName) {
  const std::vector<std::string> lines = ManLines("host/desktop/korvale.6.in");
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  for (const Preference& p : PreferenceTable) {
    EXPECT_TRUE(has(".RB [ " + PreferenceFlagName(p) + " ]")) << "synopsis: " << PreferenceFlagName(p);
    EXPECT_TRUE(has(".B " + PreferenceFlagName(p))) << "options: " << PreferenceFlagName(p);
  }
  const char* counts[] = {"no", "one", "two", "three", "four", "five", "six", "seven", "eight"};
  ASSERT_LT(std::size(PreferenceTable), std::size(counts));
  EXPECT_TRUE(has(std::string("The ") + counts[std::size(PreferenceTable)] +
                  " preference flags override the preferences file for one run."));
  // korvale.ini's names, each said to be on by default where it is.
  const auto words = BoldWords(LineAfter(lines, "for"));
  std::vector<std::string> names;
  for (const auto& [word, after] : words) names.push_back(word);
  ASSERT_EQ(names, Names());
  for (size_t i = 0; i < words.size(); i++)
    EXPECT_EQ(words[i].second.find("(on by default)") != std::string::npos, PreferenceTable[i].on.desktop)
        << words[i].first;
}

TEST(Preferences, TheReplayManPageListsEachName) {
  const std::vector<std::string> lines = ManLines("host/replay/korvale-replay.6.in");
  std::vector<std::string> names;
  for (const auto& [word, after] : BoldWords(LineAfter(lines, "A player preference:"))) names.push_back(word);
  EXPECT_EQ(names, Names());
  EXPECT_EQ(LineAfter(lines, LineAfter(lines, "A player preference:")).rfind("(all off unless set)", 0), 0u);
  for (const Preference& p : PreferenceTable) EXPECT_FALSE(p.on.replay) << p.name;
}

}  // namespace
