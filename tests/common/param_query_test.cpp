/*
 * Exercises three queries on the parameter data: the text of a setting, its inner value and the
 * search of a braced list. The first two work on the table and record of a Settings object, which
 * a test changes before it asks. IsItemHit needs no table, just a type, a value and a list text.
 * Refused queries are checked as closely as answered ones, down to the buffer staying as it was.
 */
#include "param_query.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <ostream>
#include <string>

#include "settings.h"

namespace {

// Every case starts from the initial table and record.
class ParamQueryTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so changes to a row do not reach the
  // next one.
  Settings settings;
};

struct ItemValueCase {
  const char* label;
  int row;
  // Rows taken as numbers are judged by min, max and value, rows with descriptions by select.
  int16_t min, max, value, select;  // applied to the row first
  int size;
  int result;
  const char* text;  // pszBuf afterwards
};

// The case as its test is listed.
void PrintTo(const ItemValueCase& c, std::ostream* os) { *os << c.label; }

// The fixture supplies the settings, the interface supplies the case.
class GetParamItemValueTest : public ParamQueryTest,
                              public ::testing::WithParamInterface<ItemValueCase> {};

TEST_P(GetParamItemValueTest, GivesTheValueOrDescriptionWhenItFits) {
  const ItemValueCase& c = GetParam();
  // Rows -1 and 19 have no entry to prepare, so they go straight to the query, which has to refuse
  // them itself.
  if (c.row >= 0 && c.row < kNvParamCount) {
    ParamEntry& param = settings.param(c.row);
    param.nMin = c.min;
    param.nMax = c.max;
    param.nValue = c.value;
    param.nSelect = c.select;
  }
  char buf[64];
  // A known text makes an unwanted write visible: wherever the result is -1, the buffer must still
  // hold it.
  std::strcpy(buf, "untouched");
  // The buffer really has 64 bytes; c.size is just what the query is told, so odd sizes can be
  // tried without overrunning it.
  EXPECT_EQ(GetParamItemValue(c.row, &settings.record(), buf, c.size), c.result);
  EXPECT_STREQ(buf, c.text);
}

// The size must exceed the text's length by at least 2, one more than the terminator needs. "832"
// passes with 5 and fails with 4; "Error Diffusion" has 15 characters, so 17 passes and 16 fails.
// Resolution has an item list but answers with its number here.
INSTANTIATE_TEST_SUITE_P(
    GetItemValueRows, GetParamItemValueTest,
    ::testing::Values(
        // Numeric rows: only a value within its range.
        ItemValueCase{"CopiesInitialRange", 0, 0, 0, 1, -1, 64, -1, "untouched"},
        ItemValueCase{"CopiesInRange", 0, 1, 99, 1, -1, 64, 0, "1"},
        ItemValueCase{"UpperBound", 0, 1, 99, 99, -1, 64, 0, "99"},
        ItemValueCase{"AboveRange", 0, 1, 99, 100, -1, 64, -1, "untouched"},
        ItemValueCase{"Negative", 7, -5, 5, -5, 0, 64, 0, "-5"},
        ItemValueCase{"MinAboveMax", 7, 5, 1, 3, 0, 64, -1, "untouched"},
        ItemValueCase{"ResolutionIsNumeric", 14, 0, 300, 203, 0, 64, 0, "203"},
        ItemValueCase{"NumberFitsWithRoomToSpare", 18, 0, 999, 832, -1, 5, 0, "832"},
        ItemValueCase{"NumberNeedsSpare", 18, 0, 999, 832, -1, 4, -1, "untouched"},
        // No size below 2 holds any text; a negative one is no size at all.
        ItemValueCase{"SizeOne", 0, 1, 99, 1, -1, 1, -1, "untouched"},
        ItemValueCase{"NegativeSizeNumber", 0, 1, 99, 1, -1, -1, -1, "untouched"},
        ItemValueCase{"NegativeSizeText", 9, 0, 0, 0, 0, -1, -1, "untouched"},
        ItemValueCase{"MostNegativeSize", 9, 0, 0, 0, 0, INT_MIN, -1, "untouched"},
        // Selection rows: the description, not the keyword.
        ItemValueCase{"HalftoneFits", 9, 0, 0, 0, 0, 17, 0, "Error Diffusion"},
        ItemValueCase{"HalftoneTooSmall", 9, 0, 0, 0, 0, 16, -1, "untouched"},
        ItemValueCase{"MediaDescription", 16, 0, 0, 0, 1, 64, 0, "58mm"},
        ItemValueCase{"CustomMediaHasNone", 16, 0, 0, 0, -1, 64, -1, "untouched"},
        ItemValueCase{"SelectBeyondItems", 3, 0, 0, 0, 2, 64, -1, "untouched"},
        ItemValueCase{"CompressRowFive", 5, 0, 0, 0, 1, 64, 0,
                      "After one page of data is received"},
        ItemValueCase{"LanguageFixedSelection", 1, 0, 0, 0, 0, 64, 0, "LANG_USA"},
        ItemValueCase{"RowBeyondTable", 19, 0, 0, 0, 0, 64, -1, "untouched"},
        ItemValueCase{"NegativeRow", -1, 0, 0, 0, 0, 64, -1, "untouched"}),
    [](const ::testing::TestParamInfo<ItemValueCase>& test) { return test.param.label; });

TEST_F(ParamQueryTest, GetParamItemValueNeedsADescriptionList) {
  // Item 0 is still selected, so the missing list alone makes the query fail.
  settings.param(kRowHalftone).ppszPrmItem = nullptr;
  char buf[64] = "untouched";
  EXPECT_EQ(GetParamItemValue(kRowHalftone, &settings.record(), buf, sizeof buf), -1);
  EXPECT_STREQ(buf, "untouched");
}

// EXPECT_EXIT runs the call in a child process and matches its stderr against the pattern, so the
// abort does not end the test program. The file name, line number and function in the assertion
// text are part of what is checked.
TEST_F(ParamQueryTest, GetParamItemValueStopsOnViolatedPreconditions) {
  char buf[8];
  EXPECT_EXIT(GetParamItemValue(0, nullptr, buf, sizeof buf), ::testing::KilledBySignal(SIGABRT),
              "\\.\\./\\.\\./common/nvfiletool:575: GetParamItemValue: Assertion `pRcInfo' "
              "failed\\.");
  EXPECT_EXIT(GetParamItemValue(0, &settings.record(), nullptr, 8), ::testing::KilledBySignal(SIGABRT),
              "\\.\\./\\.\\./common/nvfiletool:576: GetParamItemValue: Assertion `pszBuf' "
              "failed\\.");
  // Size 0 aborts, while a negative size returns -1, as the cases above show.
  EXPECT_EXIT(GetParamItemValue(0, &settings.record(), buf, 0), ::testing::KilledBySignal(SIGABRT),
              "\\.\\./\\.\\./common/nvfiletool:577: GetParamItemValue: Assertion `nSize' "
              "failed\\.");
  // The message names GetParamType: with a null record the inner value query ends there.
  EXPECT_EXIT(GetDvrInnerValue(0, nullptr), ::testing::KilledBySignal(SIGABRT),
              "\\.\\./\\.\\./common/nvfiletool:478: GetParamType: Assertion `pRcInfo' failed\\.");
}

// Identifier and row differ in one place: identifier 5 is row 6 and identifier 6 is row 5. Setting
// Vladst to 1 and Compress to 0 tells the two apart.
TEST_F(ParamQueryTest, GetDvrInnerValueGoesByIdentifier) {
  settings.param(kRowMediaSize).nSelect = 4;   // "102X1"
  settings.param(kRowHalftone).nSelect = 2;    // "DITHER"
  settings.param(kRowCompress).nSelect = 0;    // row 5, identifier 6
  settings.param(kRowVladst).nSelect = 1;      // row 6, identifier 5
  settings.param(kRowCopies).nValue = 3;
  // A number comes back as unsigned 16 bits: -5 gives 65536 - 5 = 65531, which keeps it distinct
  // from the failure result -1.
  settings.param(kRowBrightness).nValue = -5;
  // The range of this row is still 0 to 0, yet 300 is returned: unlike GetParamItemValue, this
  // query does not check the range.
  settings.param(kRowResolution).nValue = 300;
  settings.param(kRowLanguage).nSelect = 1;
  settings.param(kRowCollate).nSelect = -1;
  struct Case {
    int id;
    int inner;
  } cases[] = {
      {16, 4}, {9, 2}, {5, 1}, {6, 0}, {0, 3}, {7, 65531}, {14, 300},
      {1, -1},   // Language has no inner value through this query
      {17, -1},  // nothing selected
      {19, -1}, {-1, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(GetDvrInnerValue(c.id, &settings.record()), c.inner) << c.id;
}

TEST_F(ParamQueryTest, GetDvrInnerValueRefusesASelectionBeyondTheItems) {
  // CutAtEnd has two items, so 0 and 1 are the valid selections and 2 is the first one past them.
  settings.param(kRowCutAtEnd).nSelect = 2;
  EXPECT_EQ(GetDvrInnerValue(kRowCutAtEnd, &settings.record()), -1);
}

struct HitCase {
  const char* label;
  // Types 0 and 2 compare text, type 1 compares numbers and ranges; 3 stands for a type that is
  // not valid.
  int type;
  const char* value;
  const char* list;
  int result;
};

void PrintTo(const HitCase& c, std::ostream* os) { *os << c.label; }

class IsItemHitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(IsItemHitTest, FindsTheValueAmongTheListsItems) {
  const HitCase& c = GetParam();
  // The call gets a writable copy, because a numeric search changes the text it is given.
  std::string list = c.list;
  EXPECT_EQ(IsItemHit(c.type, c.value, list.data()), c.result);
  // Keyword lists are only read.
  if (c.type != 1) {
    EXPECT_STREQ(list.c_str(), c.list);
  }
}

// Keywords must match whole and in the same case. Range bounds may come in either order, so 7 hits
// "9~6". Numbers are reduced to 16 bits on both sides: 65537 becomes 1, and the item 65536 becomes
// 0.
INSTANTIATE_TEST_SUITE_P(
    IsItemHitLists, IsItemHitTest,
    ::testing::Values(
        HitCase{"KeywordFirst", 0, "OFF", "{OFF,ON}", 1},
        HitCase{"KeywordLast", 0, "ON", "{OFF,ON}", 1},
        HitCase{"KeywordPrefix", 0, "O", "{OFF,ON}", 0},
        HitCase{"KeywordLonger", 0, "ONE", "{OFF,ON}", 0},
        HitCase{"KeywordCase", 0, "on", "{OFF,ON}", 0},
        HitCase{"FixedSelection", 2, "canada", "{us,canada}", 1},
        HitCase{"TextAroundBraces", 0, "58X1", "MediaSize={50X1,58X1} x", 1},
        HitCase{"EmptyItem", 0, "", "{OFF,,ON}", 1},
        HitCase{"SingleItem", 0, "ON", "{ON}", 1},
        // An item ends at the next comma anywhere, even beyond the "}".
        HitCase{"CommaAfterBrace", 0, "ON", "{ON},x", 0},
        HitCase{"BracesReversed", 0, "ON", "}ON{", 0},
        HitCase{"NoBraces", 0, "ON", "OFF,ON", 0},
        HitCase{"NoClosingBrace", 0, "ON", "{OFF,ON", 0},
        HitCase{"InvalidType", 3, "ON", "{OFF,ON}", 0},
        HitCase{"RangeReversed", 1, "7", "{1~5,9~6}", 1},
        HitCase{"RangeLowerBound", 1, "6", "{1~5,9~6}", 1},
        HitCase{"BetweenRanges", 1, "0", "{1~5,9~6}", 0},
        HitCase{"OpenRangeIsSingleNumber", 1, "5", "{5~}", 1},
        HitCase{"OpenRangeOnly", 1, "4", "{5~}", 0},
        HitCase{"SingleNumbers", 1, "3", "{1,3,5}", 1},
        HitCase{"NegativeRange", 1, "-2", "{-5~-1}", 1},
        HitCase{"ValueTaken16Bit", 1, "65537", "{1}", 1},
        HitCase{"ItemTaken16Bit", 1, "0", "{65536}", 1},
        HitCase{"NumericNoBraces", 1, "3", "1~5", 0}),
    [](const ::testing::TestParamInfo<HitCase>& test) { return test.param.label; });

// A numeric list can't be searched twice: after the first call it reads as "{1", so a caller needs
// a new copy for another search.
TEST(IsItemHitCutTest, NumericListIsCutIntoPiecesByTheCall) {
  char list[] = "{1~5,9~6}";
  EXPECT_EQ(IsItemHit(1, "7", list), 1);
  EXPECT_STREQ(list, "{1");
  // The "~", the comma and the "}" have become terminators, so all 9 bytes are compared by length.
  // The literal is split after each "\0" because a following digit such as 5 would be read as part
  // of the octal escape.
  EXPECT_EQ(std::string(list, sizeof list - 1), std::string("{1\0" "5\0" "9\0" "6\0", 9));
}

// A null value or a null list counts as no hit and does not abort, unlike the null record above.
TEST(IsItemHitCutTest, MissingTextsGiveNoHit) {
  char list[] = "{OFF,ON}";
  EXPECT_EQ(IsItemHit(0, nullptr, list), 0);
  EXPECT_EQ(IsItemHit(0, "ON", nullptr), 0);
  EXPECT_STREQ(list, "{OFF,ON}");
}

}  // namespace
