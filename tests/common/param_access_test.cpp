/*
 * Checks the functions that look up and change settings in a table of parameter rows. A record
 * gives access to the rows and says through nParamCount how many of them count. The searches turn
 * an option or a Name=value text into a row number, and the setters store a number or the index of
 * a keyword in such a row. Searches and setters report a failure as a negative number that tells
 * the reason.
 */
#include "param_access.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <ostream>
#include <string>

#include "settings.h"

namespace {

// Every case starts from the initial table and record, its own.
class NvFileToolBase {
 protected:
  Settings settings;
};

// The settings come from a plain class, so the parameterised fixtures, which have another gtest
// base, can share them.
class NvFileToolTest : public ::testing::Test, protected NvFileToolBase {};

TEST_F(NvFileToolTest, GetParamTypeGoesByRowPosition) {
  // The kinds stand in row order as plain numbers; 0 is a selection and 1 a number, as rows 4 and
  // 18 show in the next test. Moving a row means moving its entry here.
  const int expected[kNvParamCount] = {1, 2, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1};
  for (int row = 0; row < kNvParamCount; ++row) {
    EXPECT_EQ(GetParamType(row, &settings.record()), expected[row]) << "row " << row;
  }
  EXPECT_EQ(GetParamType(-1, &settings.record()), kTypeInvalid);
  EXPECT_EQ(GetParamType(19, &settings.record()), kTypeInvalid);
}

TEST_F(NvFileToolTest, GetParamTypeRefusesRowsBeyondTheRecordOrTheTable) {
  RcInfo shortRecord = settings.record();
  shortRecord.nParamCount = 5;
  EXPECT_EQ(GetParamType(4, &shortRecord), kTypeSelection);
  EXPECT_EQ(GetParamType(5, &shortRecord), kTypeInvalid);

  RcInfo longRecord = settings.record();
  // The record now claims more rows than the table has. The table still sets the limit, so row 18
  // is the last valid one.
  longRecord.nParamCount = 25;
  EXPECT_EQ(GetParamType(18, &longRecord), kTypeNumeric);
  EXPECT_EQ(GetParamType(19, &longRecord), kTypeInvalid);
}

TEST_F(NvFileToolTest, GetParamTypeStopsOnAMissingRecord) {
  // The abort happens in a child process, so the test run goes on. The message is matched as a
  // regular expression, with the path and number in it, so rewording it fails the test.
  EXPECT_EXIT(GetParamType(0, nullptr), ::testing::KilledBySignal(SIGABRT),
              "\\.\\./\\.\\./common/nvfiletool:478: GetParamType: Assertion `pRcInfo' failed\\.");
}

struct SearchCase {
  const char* text;
  int row;
};

// The case as its test is listed.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << "\"" << c.text << "\""; }

class CommandSearchTest : public ::testing::TestWithParam<SearchCase>,
                          protected NvFileToolBase {};

TEST_P(CommandSearchTest, MatchesTheWholeOptionExactly) {
  // The result is the row, or -1 when no option equals the text in every character; a parameter
  // name such as Copies is not an option.
  EXPECT_EQ(FindCommandRow(settings.record(), GetParam().text), GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(
    CommandOptions, CommandSearchTest,
    ::testing::Values(SearchCase{"-copy", 0}, SearchCase{"Copies", -1}, SearchCase{"-COPY", -1},
                      SearchCase{"-cop", -1}, SearchCase{"-copy ", -1}, SearchCase{"", -1},
                      SearchCase{"-vladst", 6}, SearchCase{"-compress", 5},
                      SearchCase{"-reso", 14}, SearchCase{"-media", 16},
                      SearchCase{"-headwidth", 18}, SearchCase{"Language", -1}));

TEST_F(NvFileToolTest, CommandSearchOnlyLooksAtTheRecordsRows) {
  // Rows 0 to 5 remain, so -compress in row 5 is still found and -vladst in row 6 is not.
  settings.record().nParamCount = 6;
  EXPECT_EQ(FindCommandRow(settings.record(), "-compress"), 5);
  EXPECT_EQ(FindCommandRow(settings.record(), "-vladst"), -1);
  settings.record().nParamCount = 0;
  EXPECT_EQ(FindCommandRow(settings.record(), "-copy"), -1);
}

struct ParamSearchCase {
  const char* text;
  int row;
  const char* value;  // nullptr: the buffer is left untouched
};

// The case as its test is listed.
void PrintTo(const ParamSearchCase& c, std::ostream* os) { *os << "\"" << c.text << "\""; }

class ParamSearchTest : public ::testing::TestWithParam<ParamSearchCase>,
                        protected NvFileToolBase {};

// The text is split at the first equals sign, so Feed=1=2 gives the name Feed and the value 1=2.
// Without the sign the result is -2 and the buffer stays as it was; with it, an unknown name gives
// -1 but the value is copied all the same.
TEST_P(ParamSearchTest, SplitsNameAndValueAndFindsTheNamesRow) {
  const ParamSearchCase& c = GetParam();
  char value[1025];
  // A known text tells a buffer left alone from one that was given an empty value, as for Copies=.
  std::strcpy(value, "untouched");
  EXPECT_EQ(FindParamRow(settings.record(), c.text, value, sizeof value), c.row);
  EXPECT_STREQ(value, c.value != nullptr ? c.value : "untouched");
}

INSTANTIATE_TEST_SUITE_P(
    ParamTexts, ParamSearchTest,
    ::testing::Values(ParamSearchCase{"Copies", -2, nullptr},
                      ParamSearchCase{"", -2, nullptr},
                      ParamSearchCase{"=5", -1, "5"},
                      ParamSearchCase{"Copies=", 0, ""},
                      ParamSearchCase{"Feed=1=2", 15, "1=2"},
                      ParamSearchCase{"MediaSize=58X1", 16, "58X1"},
                      ParamSearchCase{"Vladst=ON", 6, "ON"},
                      ParamSearchCase{"Language=us", 1, "us"},
                      ParamSearchCase{"copies=3", -1, "3"},
                      ParamSearchCase{"Copie=3", -1, "3"},
                      ParamSearchCase{"CopiesX=3", -1, "3"},
                      ParamSearchCase{"Copies =3", -1, "3"}));

TEST_F(NvFileToolTest, ParamSearchCopiesTheValueEvenWithoutRows) {
  settings.record().nParamCount = 0;
  char value[1025] = "";
  EXPECT_EQ(FindParamRow(settings.record(), "Copies=3", value, sizeof value), -1);
  EXPECT_STREQ(value, "3");
}

struct NumericCase {
  const char* text;
  int check;
  int16_t min;
  int16_t max;
  int result;
  int16_t stored;  // nValue afterwards; it starts at 9
};

// The case as its test is listed.
void PrintTo(const NumericCase& c, std::ostream* os) {
  *os << "\"" << c.text << "\"";
  if (c.check != 0) *os << " in " << c.min << ".." << c.max;
}

class SetNumericalParamTest : public ::testing::TestWithParam<NumericCase>,
                              protected NvFileToolBase {};

TEST_P(SetNumericalParamTest, ConvertsAndStoresWithinTheRange) {
  const NumericCase& c = GetParam();
  ParamEntry& feed = settings.param(kRowFeed);
  // No case stores a 9, so a refused number can be told from a stored one.
  feed.nValue = 9;
  feed.nMin = c.min;
  feed.nMax = c.max;
  EXPECT_EQ(SetNumericalParam(kRowFeed, c.text, &settings.record(), c.check), c.result);
  EXPECT_EQ(feed.nValue, c.stored);
  EXPECT_EQ(feed.nMin, c.min);
  EXPECT_EQ(feed.nMax, c.max);
}

// Without the check, 70000 less 65536 leaves 4464, and 65535 as a signed 16-bit value is -1. With
// it, 70000 is refused even for the full 16-bit range. 4294967297 passes in both forms, since the
// text is already reduced to 32 bits when the range is applied, which leaves 1.
INSTANTIATE_TEST_SUITE_P(
    SetNumbers, SetNumericalParamTest,
    ::testing::Values(
        // Without the check flag: the low 16 bits, whatever the range.
        NumericCase{"70000", 0, 0, 0, 0, 4464}, NumericCase{"-5", 0, 0, 0, 0, -5},
        NumericCase{"12abc", 0, 0, 0, 0, 12}, NumericCase{"abc", 0, 0, 0, 0, 0},
        NumericCase{"", 0, 0, 0, 0, 0}, NumericCase{" \t+7", 0, 0, 0, 0, 7},
        NumericCase{"65535", 0, 0, 0, 0, -1}, NumericCase{"4294967297", 0, 0, 0, 0, 1},
        // With the check flag and the initial range 0 to 0.
        NumericCase{"0", 1, 0, 0, 0, 0}, NumericCase{"", 1, 0, 0, 0, 0},
        NumericCase{"abc", 1, 0, 0, 0, 0}, NumericCase{"1", 1, 0, 0, -3, 9},
        NumericCase{"-1", 1, 0, 0, -3, 9},
        // Bounds included; the 32-bit number is compared before it is cut.
        NumericCase{"1", 1, 1, 99, 0, 1}, NumericCase{"99", 1, 1, 99, 0, 99},
        NumericCase{"100", 1, 1, 99, -3, 9}, NumericCase{"0", 1, 1, 99, -3, 9},
        NumericCase{"-10", 1, -10, 10, 0, -10},
        NumericCase{"70000", 1, -32768, 32767, -3, 9},
        NumericCase{"4294967297", 1, 0, 10, 0, 1}));

// The first two call SetSelectionParam with its check flag at 0 or 1; the third calls
// SetIndicatedCmdParam, which takes no flag and checks the allowed items by itself.
enum SetMode { kNoCheck, kCheck, kIndicated };

struct SelectionCase {
  // This is also the test's name in gtest, so it must be unique and hold only letters, digits and
  // underscores.
  const char* label;
  int row;
  const char* keyword;
  SetMode mode;
  int allowedItem;  // item given the flag allowedFlag, -1 for none
  int16_t allowedFlag;
  int16_t startSelect;
  int result;
  int16_t select;  // nSelect afterwards
};

// The case as its test is listed.
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.label; }

class SetSelectionParamTest : public ::testing::TestWithParam<SelectionCase>,
                              protected NvFileToolBase {};

TEST_P(SetSelectionParamTest, SelectsTheMatchingKeywordWhenAllowed) {
  const SelectionCase& c = GetParam();
  ParamEntry& param = settings.param(c.row);
  // Sets the flag of one item; with -1 the flags stay as the initial table has them.
  if (c.allowedItem >= 0) param.nAllowed[c.allowedItem] = c.allowedFlag;
  param.nSelect = c.startSelect;
  int result = c.mode == kIndicated ? SetIndicatedCmdParam(c.row, c.keyword, &settings.record())
                                    : SetSelectionParam(c.row, c.keyword, &settings.record(),
                                                        c.mode == kCheck ? 1 : 0);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(param.nSelect, c.select);
}

// Without the check the flags do not matter: OnFound takes ON although CheckNotAllowedClears
// refuses it with the same flags. With the check, a flag of 1 lets the item through and a flag of
// 2 does not. A refused item gives -2 and clears the selection to -1, whereas an unknown keyword
// gives -1 and keeps the selection, so the two failures leave the row in different states.
INSTANTIATE_TEST_SUITE_P(
    SetKeywords, SetSelectionParamTest,
    ::testing::Values(
        SelectionCase{"OnFound", kRowCutAtEnd, "ON", kNoCheck, -1, 0, 0, 0, 1},
        SelectionCase{"LowerCaseNotFound", kRowCutAtEnd, "on", kNoCheck, -1, 0, 1, -1, 1},
        SelectionCase{"MediaFirst", kRowMediaSize, "50X1", kNoCheck, -1, 0, 3, 0, 0},
        SelectionCase{"MediaLast", kRowMediaSize, "102x152", kNoCheck, -1, 0, 3, 0, 14},
        SelectionCase{"MediaLowerX", kRowMediaSize, "50x1", kNoCheck, -1, 0, 3, -1, 3},
        SelectionCase{"DescriptionIsNoKeyword", kRowHalftone, "Dither", kNoCheck, -1, 0, 0, -1,
                      0},
        SelectionCase{"NoItems", kRowCopies, "1", kNoCheck, -1, 0, -1, -1, -1},
        SelectionCase{"CheckNotAllowedClears", kRowCutAtEnd, "ON", kCheck, -1, 0, 0, -2, -1},
        SelectionCase{"CheckFlagTwoIsNotAllowed", kRowCutAtEnd, "ON", kCheck, 1, 2, 0, -2, -1},
        SelectionCase{"CheckAllowed", kRowCutAtEnd, "ON", kCheck, 1, 1, 0, 0, 1},
        SelectionCase{"CheckUnknownKeeps", kRowCutAtEnd, "MAYBE", kCheck, -1, 0, 1, -1, 1},
        SelectionCase{"CheckLanguageFixedAllowed", kRowLanguage, "canada", kCheck, -1, 0, 0, 0,
                      1},
        SelectionCase{"CheckResolutionNotAllowed", kRowResolution, "203", kCheck, -1, 0, 0, -2,
                      -1},
        SelectionCase{"IndicatedNotAllowedClears", kRowHalftone, "DITHER", kIndicated, -1, 0, 1,
                      -2, -1},
        SelectionCase{"IndicatedAllowed", kRowHalftone, "DITHER", kIndicated, 2, 1, 0, 0, 2},
        SelectionCase{"IndicatedUnknownKeeps", kRowHalftone, "dither", kIndicated, 2, 1, 1, -1,
                      1}),
    [](const ::testing::TestParamInfo<SelectionCase>& test) { return test.param.label; });

}  // namespace
