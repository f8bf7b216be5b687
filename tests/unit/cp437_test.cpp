// Typed text as a code page 437 keyboard gives it: the codes of the
// characters code page 437 has, nothing for the others.
#include "io/cp437.h"
#include <gtest/gtest.h>

TEST(Cp437Typed, CharactersWithoutACodeTypeNothing) {
  struct Case { const char* utf8; std::string codes; };
  const Case cases[] = {
      {"João", "Jo" "o"},                          // ã: code page 437 has no a with a tilde
      {"Ação", std::string("A\x87") + "o"},     // ç is 87h, ã again nothing
      {"é€Ñ", "\x82\xA5"},                      // é 82h, Ñ A5h; no euro sign
      {"⌂ ~", "\x7F ~"},                        // the house is 7Fh
      {"☺♥", ""},                               // the symbols of 01h..1Fh stand for control codes
      {"a\tb\x7F", "ab"},                       // control characters
      {"\xC3(\xE2\x82", "("},                   // malformed bytes
      {"日本", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437Typed(c.utf8), c.codes) << c.utf8;
}
