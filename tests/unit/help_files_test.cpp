// The built help files, read as the help viewer reads them: 152 lines ended by
// CR LF, each character stored with its column number added, giving back the
// help texts of help/pt.txt and help/en.txt in code page 437.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "io/cp437.h"

#ifndef KORVALE_GAME_DIR
#error "KORVALE_GAME_DIR must be defined as the directory that holds KORVALE.CPT and KORVALEI.CPT"
#endif
#ifndef KORVALE_SOURCE_DIR
#error "KORVALE_SOURCE_DIR must be defined as the repository root, which holds help/pt.txt and help/en.txt"
#endif

namespace {

constexpr int Pages = 8;
constexpr int PageLines = 19;
constexpr size_t MaxColumns = 47;

struct HelpCase {
  const char* name;
  const char* helpFile;  // in KORVALE_GAME_DIR
  const char* source;    // in KORVALE_SOURCE_DIR
};

void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot open " << path;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The lines of text, each ended by end; a rest after the last end is a line too.
std::vector<std::string> SplitLines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t stop = text.find(end, start);
    if (stop == std::string::npos) stop = text.size();
    lines.push_back(text.substr(start, stop - start));
    start = stop + end.size();
  }
  return lines;
}

// Subtracts from the byte at each column k its column number k, modulo 256.
std::string DecodeLine(const std::string& stored) {
  std::string text;
  for (size_t k = 1; k <= stored.size(); k++)
    text += static_cast<char>((static_cast<unsigned char>(stored[k - 1]) - k) % 256);
  return text;
}

class HelpFile : public testing::TestWithParam<HelpCase> {
 protected:
  std::string Stored() const {
    return ReadWhole(std::string(KORVALE_GAME_DIR) + "/" + GetParam().helpFile);
  }
  std::vector<std::string> Source() const {
    return SplitLines(ReadWhole(std::string(KORVALE_SOURCE_DIR) + "/" + GetParam().source), "\n");
  }
};

TEST_P(HelpFile, HoldsEightPagesOfCrLfLinesThatTheReaderTakesWhole) {
  std::string stored = Stored();
  ASSERT_GE(stored.size(), 2u);
  EXPECT_EQ(stored.substr(stored.size() - 2), "\r\n");
  std::vector<std::string> lines = SplitLines(stored, "\r\n");
  ASSERT_EQ(lines.size(), size_t{Pages * PageLines});
  for (size_t i = 0; i < lines.size(); i++) {
    EXPECT_LE(lines[i].size(), MaxColumns) << "line " << i + 1;
    for (size_t k = 0; k < lines[i].size(); k++) {
      char byte = lines[i][k];
      EXPECT_TRUE(byte != '\r' && byte != '\n' && byte != '\x1a')
          << "line " << i + 1 << ", column " << k + 1 << " holds byte " << int{byte};
    }
  }
}

TEST_P(HelpFile, DecodesToTheSourceTextInCodePage437) {
  std::vector<std::string> source = Source();
  std::vector<std::string> lines = SplitLines(Stored(), "\r\n");
  ASSERT_EQ(source.size(), size_t{Pages * PageLines});
  ASSERT_EQ(lines.size(), source.size());
  for (size_t i = 0; i < lines.size(); i++)
    EXPECT_EQ(DecodeLine(lines[i]), Cp437FromUtf8(source[i])) << "line " << i + 1;
}

TEST_P(HelpFile, EveryPageStartsWithATitle) {
  std::vector<std::string> source = Source();
  ASSERT_EQ(source.size(), size_t{Pages * PageLines});
  for (int page = 0; page < Pages; page++) {
    const std::string& title = source[page * PageLines];
    EXPECT_FALSE(title.empty() || title[0] == ' ') << "page " << page + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, HelpFile,
                         testing::Values(HelpCase{"Portuguese", "KORVALE.CPT", "help/pt.txt"},
                                         HelpCase{"English", "KORVALEI.CPT", "help/en.txt"}),
                         [](const testing::TestParamInfo<HelpCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
