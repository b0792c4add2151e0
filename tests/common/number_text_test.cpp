/*
 * Checks number formatting against the C library: fixed decimals against snprintf, and exact text
 * by reading it back with strtod. Integers and hexadecimal are compared with literal texts. The
 * random generators have fixed seeds, so a failure can be repeated.
 */
#include "number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <random>

namespace {

// The value as "%.<decimals>f" prints it.
std::string Printed(int decimals, double value) {
  char text[512];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The texts must be the very characters the formatted print gives: the data
// files and the spooler's page sizes are compared byte for byte.
TEST(NumberTextTest, FixedTextMatchesThePrintfRounding) {
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> wide(-5000.0, 5000.0);
  // Values such as 2.675 lie close to a rounding tie but not on it, as the double is slightly off;
  // 0.125 is an exact tie.
  std::vector<double> values = {0.0, -0.0, 0.005, 0.015, 0.125, 2.675, 1.005, 85.035, -1.5,
                                99999.995, 1e20, -1e-20, 30.5 / 25.4 * 72, 4100.0 / 25.4 * 72};
  for (int i = 0; i < 20000; ++i) values.push_back(wide(random));
  for (int i = 0; i < 2000; ++i) values.push_back(std::round(wide(random) * 1000) / 1000);
  for (double value : values) {
    ASSERT_EQ(FixedText(value, 2), Printed(2, value)) << value;
    ASSERT_EQ(FixedText(value, 1), Printed(1, value)) << value;
  }
}

TEST(NumberTextTest, ExactTextReadsBackToTheSameDouble) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    // NaN is not equal to itself and would fail the comparison; infinities are left out with it.
    if (!std::isfinite(value)) continue;
    ASSERT_EQ(std::strtod(ExactText(value).c_str(), nullptr), value) << ExactText(value);
  }
  EXPECT_EQ(ExactText(30.5), "30.5");
}

TEST(NumberTextTest, IntegersAndHexadecimal) {
  EXPECT_EQ(IntegerText(0), "0");
  EXPECT_EQ(IntegerText(-11), "-11");
  // Its positive counterpart does not fit in 64 bits, so negating it first would overflow.
  EXPECT_EQ(IntegerText(INT64_MIN), "-9223372036854775808");
  struct Case {
    uint32_t value;
    int width;
    const char* text;
  } cases[] = {{0, 1, "0"}, {0, 4, "0000"}, {0x3E, 2, "3E"}, {0x4, 3, "004"},
               {0xABC, 2, "ABC"}, {0xFFFFFFFF, 4, "FFFFFFFF"}};
  // The width is a minimum: 4 with width 3 is padded to 004, while ABC with width 2 is not cut.
  for (const Case& c : cases) EXPECT_EQ(HexText(c.value, c.width), c.text) << c.value;
}

}  // namespace
