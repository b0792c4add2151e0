/*
 * Checks the number readers with tables of texts and expected results. The strict readers take a
 * text as a whole and report whether it is a number; the leading readers take what stands at the
 * front and give 0 when there is no number. The file format readers refuse numbers that do not
 * fit, and one of them moves a position through the text from call to call.
 */
#include "numbers.h"

#include <optional>
#include <utility>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// The strict readers take the whole text or nothing.
TEST(DecimalTextTest, TheWholeTextIsTheNumberOrItIsRefused) {
  struct Case {
    const char* text;
    bool whole;    // IsWholeNumberText
    bool decimal;  // IsDecimalText and ReadDecimalText
    double value;
  } cases[] = {
      {"30", true, true, 30},        {"-2", true, true, -2},      {"+7", true, true, 7},
      {"30.5", false, true, 30.5},   {"5.", false, true, 5},      {".25", false, true, 0.25},
      {"-0.00", false, true, 0},     {"", false, false, 0},       {"-", false, false, 0},
      {".", false, false, 0},        {" 1", false, false, 0},     {"1 ", false, false, 0},
      {"1e3", false, false, 0},      {"nan", false, false, 0},    {"inf", false, false, 0},
      {"0x10", false, false, 0},     {"50,5", false, false, 0},   {"1.2.3", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsWholeNumberText(c.text), c.whole);
    EXPECT_EQ(IsDecimalText(c.text), c.decimal);
    // No row expects this value, so a reader that reports success without storing anything is
    // caught.
    double value = -99;
    EXPECT_EQ(ReadDecimalText(c.text, value), c.decimal);
    if (c.decimal) {
      // The row -0.00 passes with 0 because negative and positive zero compare equal.
      EXPECT_EQ(value, c.value);
    }
  }
}

// A whole number held in 32 bits, or refused: never the number that its
// first digits or its low bits make.
TEST(WholeNumberTextTest, ReadsThe32BitRangeAndNothingBeyond) {
  struct Case {
    const char* text;
    bool read;
    int32_t value;
  } cases[] = {
      {"0", true, 0},
      {"+12", true, 12},
      {"-2147483648", true, INT32_MIN},
      {"2147483647", true, INT32_MAX},
      {"2147483648", false, 0},
      {"4294967297", false, 0},
      {"-2147483649", false, 0},
      {"12a", false, 0},
      {"1.0", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    int32_t value = -99;
    EXPECT_EQ(ReadWholeNumberText(c.text, value), c.read) << c.text;
    // A refusal must leave the caller's value alone. For 4294967297, which is 2 to the power 32
    // plus 1, keeping only the low 32 bits would have given 1.
    EXPECT_EQ(value, c.read ? c.value : -99) << c.text;
  }
}

TEST(HexDigitTest, ReadsAndWritesEachDigit) {
  for (unsigned value = 0; value < 16; ++value) {
    EXPECT_EQ(HexDigitValue(HexDigit(value)), static_cast<int>(value));
  }
  // Only the low four bits count: 0x1F leaves 15, written F.
  EXPECT_EQ(HexDigit(0x1F), 'F');
  EXPECT_EQ(HexDigitValue('a'), 10);
  // Apart from the space and the null character, these are the direct neighbours of the digit and
  // letter ranges, where a bound that is off by one would show.
  for (char c : {'g', 'G', ' ', '\0', '/', ':', '@', '`'}) EXPECT_EQ(HexDigitValue(c), -1) << c;
}

// The reader of the settings file's numbers.
TEST(ReadLeadingIntegerTest, ReadsTheLeadingDecimalIntegerAndSaturates) {
  struct Case {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"42", 42},
      {"  -17mm", -17},
      {"\t+8", 8},
      {"30.5", 30},
      {"0x10", 0},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"99999999999999999999", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-99999999999", INT32_MIN},
  };
  // Text after the digits is ignored, so 30.5 gives 30 and 0x10 gives 0, while a number beyond 32
  // bits ends at the nearest limit: 2147483648 gives 2147483647.
  for (const Case& c : cases) {
    EXPECT_EQ(ReadLeadingInteger(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(ReadLeadingDecimalTest, ReadsOnlyALeadingDecimalNumber) {
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"30.5", 30.5},
      {"  -1.25mm", -1.25},
      {"+.5", 0.5},
      {"5.", 5.0},
      {"7", 7.0},
      {"1e2", 100.0},
      {"2E+1x", 20.0},
      {"1.5e-1", 0.15},
      {"1e", 1.0},    // an exponent without digits is not part of the number
      {"3e+", 3.0},
      {".", 0.0},
      {"-", 0.0},
      {"-.e5", 0.0},
      {"", 0.0},
      {"abc", 0.0},
      // Words and hexadecimal forms are no decimal number.
      {"nan", 0.0},
      {"-nan", 0.0},
      {"inf", 0.0},
      {"-infinity", 0.0},
      {"0x10", 0.0},
      {"0x1p4", 0.0},
  };
  for (const Case& c : cases) {
    double value = ReadLeadingDecimal(c.text);
    EXPECT_FALSE(std::isnan(value)) << '"' << c.text << '"';
    // Allows a few units in the last place, as 1.5e-1 need not come out as the very double of
    // 0.15.
    EXPECT_DOUBLE_EQ(value, c.expected) << '"' << c.text << '"';
  }
}

}  // namespace

namespace {

// The readers of the file formats: a 32-bit leading integer or nothing, a
// finite number at a position or nothing, a long as the C library reads it.
TEST(FileNumberTest, LeadingIntegersAndFiniteNumbersAtAPosition) {
  // An empty optional marks a refusal. A text without digits, such as x, is read as 0 and reported
  // as success; only a number outside 32 bits is refused.
  const std::pair<const char*, std::optional<int32_t>> integers[] = {
      {"42", 42},           {" -7x", -7},    {"2147483647", INT32_MAX}, {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt}, {"x", 0}, {"", 0},
  };
  for (const auto& [text, want] : integers) {
    int32_t value = 12345;
    const bool read = ReadLeadingInteger32(text, value);
    EXPECT_EQ(read, want.has_value()) << text;
    if (want) {
      EXPECT_EQ(value, *want) << text;
    }
  }
  EXPECT_EQ(ReadLeadingLong(" 4294967296"), 4294967296L);

  const char* text = " 4.25 -1e2 nan 7";
  const char* at = text;
  double value = 0;
  ASSERT_TRUE(ReadFiniteNumberAt(at, value));
  EXPECT_EQ(value, 4.25);
  // The first call moved the position behind 4.25, so this one goes on with -1e2 and gives -100.
  ASSERT_TRUE(ReadFiniteNumberAt(at, value));
  EXPECT_EQ(value, -100);
  const char* before = at;
  EXPECT_FALSE(ReadFiniteNumberAt(at, value)) << "nan is no finite number";
  // A failed read leaves the position in front of nan, so repeating the call would not reach the 7
  // behind it.
  EXPECT_EQ(at, before);
  const char* huge = "1e400";
  // The number is beyond the range of a double, which ends near 1.8e308.
  EXPECT_FALSE(ReadFiniteNumberAt(huge, value));
}

}  // namespace
