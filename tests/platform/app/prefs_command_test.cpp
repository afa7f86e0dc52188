/*
 * Runs a table of texts through parseStoredInteger and compares each result with the integer
 * expected, or with an empty optional where the text must be refused.
 */
#include "platform/app/prefs_command.h"

#include <gtest/gtest.h>

namespace peekshot::platform {
namespace {

TEST(PrefsCommand, OnlyPlainDecimal32BitValuesAreStoredAsIntegers) {
  struct Case {
    const char* text;
    std::optional<int> expected;
  };
  // Both 32-bit limits parse and one step past either does not; leading zeros are dropped.
  const Case cases[] = {
      {"0", 0},
      {"1", 1},
      {"-7", -7},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483648},
      {"2147483648", {}},
      {"-2147483649", {}},
      {"", {}},
      {"-", {}},
      {"+5", {}},
      {" 5", {}},
      {"5 ", {}},
      {"1e3", {}},
      {"0x10", {}},
      {"3.0", {}},
      {"abc", {}},
      {"--1", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parseStoredInteger(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace
}  // namespace peekshot::platform
