#include "screen/number.h"
#include "settings/settings.h"
#include <gtest/gtest.h>

TEST(FormatNumber, GroupsDigitsAndPadsToEleven) {
  struct Case { int language; int32_t value; const char* text; };
  const Case cases[] = {
      {0, 0, "          0"},          {0, 1234, "      1.234"},       {0, -500, "       -500"},
      {0, -123456, "   -123.456"},    {0, 1234567, "  1.234.567"},    {1, -1500, "     -1,500"},
      {0, -999, "       -999"},       {0, 1234567890, "1.234.567.8"}, {1, 999, "        999"},
      {1, 1000, "      1,000"},       {1, INT32_MIN, "-2,147,483,"},  {1, INT32_MAX, "2,147,483,6"},
  };
  for (const Case& c : cases) {
    Settings.Language = static_cast<int16_t>(c.language);
    EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;
  }
  Settings = SettingsState();
}
