// The desktop's preferences file, korvale.ini: which lines are taken and
// what they set, and the text of a new file read back whole.
#include <gtest/gtest.h>

#include "host/desktop/ini.h"
#include "host/preferences.h"

namespace {

struct IniCase {
  const char* text;
  std::vector<int> bad;
  bool marks, clearHints;
};

TEST(DesktopIni, GoodLinesSetAndBadOnesAreNumbered) {
  const IniCase cases[] = {
      {"", {}, false, false},
      {"marks = on\n", {}, true, false},
      {"  marks=on \r\n\n# clear-hints = on\n\t# x\n", {}, true, false},
      {"marks = on\nmarks on\ncolours = on\nclear-hints = yes\n\nclear-hints=on", {2, 3, 4}, true, true},
      {"marks = on\nmarks = off\n", {}, false, false},
      {"MARKS = on\nmarks = ON\n= on\nmarks =\n=\n", {1, 2, 3, 4, 5}, false, false},
      {"marks = on = on\nmarks = on # comment\n", {1, 2}, false, false},
  };
  for (const IniCase& c : cases) {
    HostPreferences p;
    EXPECT_EQ(ReadPreferencesText(c.text, p), c.bad) << c.text;
    EXPECT_EQ(p.marks, c.marks) << c.text;
    EXPECT_EQ(p.clearHints, c.clearHints) << c.text;
  }
}

TEST(DesktopIni, TheRecordsServerIsTheLastLineThatNamesOne) {
  struct ServerCase { const char* text; std::vector<int> bad; const char* url; };
  const ServerCase cases[] = {
      {"records-server = http://a:1\n", {}, "http://a:1"},
      {" records-server=https://b/records \r\nrecords-server = http://c\n", {}, "http://c"},
      {"# records-server = http://a\nrecords-server =\n", {2}, ""},
      {"records-server = http://a\nrecords-server =\n", {2}, "http://a"},
  };
  for (const ServerCase& c : cases) {
    HostPreferences p;
    EXPECT_EQ(ReadPreferencesText(c.text, p), c.bad) << c.text;
    EXPECT_EQ(RecordsServerOf(c.text), c.url) << c.text;
  }
  EXPECT_EQ(RecordsServerOf(PreferencesText(HostPreferences())), "") << "a new file names none";
}

TEST(DesktopIni, ANewFilesTextIsTakenBackWhole) {
  for (int bits = 0; bits < 16; bits++) {
    HostPreferences written;
    for (size_t i = 0; i < std::size(PreferenceTable); i++) written.*PreferenceTable[i].flag = (bits >> i & 1) != 0;
    HostPreferences read;
    read.pauseWhenAway = !written.pauseWhenAway;
    EXPECT_TRUE(ReadPreferencesText(PreferencesText(written), read).empty());
    for (const Preference& p : PreferenceTable) EXPECT_EQ(read.*p.flag, written.*p.flag) << p.name;
  }
}

}  // namespace
