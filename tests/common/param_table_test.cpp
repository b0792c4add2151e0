/*
 * Compares the initial parameter table, row by row, with a written-out copy of its expected
 * contents. Each RowCase names a row and what it should hold; the test takes that row from a new
 * Settings object and flattens its lists into single strings, so that a whole list is compared at
 * once. A change to the table needs the same change here.
 */
#include "param_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "settings.h"

namespace {

// Joins the first count texts of a list, or "-" for a missing list.
std::string Join(const char* const* list, int count, const char* separator) {
  // Testing the pointer first keeps a missing list, "-", apart from a list with no items, which
  // would give an empty string.
  if (list == nullptr) return "-";
  std::string joined;
  // The separator goes before each text but the first, so none is left at the end.
  for (int i = 0; i < count; ++i) joined += (i > 0 ? separator : "") + std::string(list[i]);
  return joined;
}

// Same scheme as Join, with the separator fixed as a comma: 1, 2, 0 becomes "1,2,0".
std::string JoinValues(const uint16_t* list, int count) {
  if (list == nullptr) return "-";
  std::string joined;
  for (int i = 0; i < count; ++i) joined += (i > 0 ? "," : "") + std::to_string(list[i]);
  return joined;
}

// The position in the table and the identifier are separate fields because rows 5 and 6 carry
// identifiers 6 and 5.
struct RowCase {
  int row;
  int id;
  const char* name;
  const char* command;  // nullptr: no option
  int items;
  int value;
  int select;
  const char* keywords;      // joined by ","; "-" for no list
  const char* descriptions;  // joined by "|"; "-" for no list
  const char* inner;         // joined by ","; "-" for no list
};

// GoogleTest finds this by the argument's type and uses it to show the case in place of its raw
// bytes.
void PrintTo(const RowCase& c, std::ostream* os) { *os << "row " << c.row << " " << c.name; }

class NvResourceRowTest : public ::testing::TestWithParam<RowCase> {
 protected:
  // Built anew for each row, so the values are those the constructor leaves.
  Settings settings;
};

TEST_P(NvResourceRowTest, RowStartsWithItsNameOptionItemsAndSetting) {
  const RowCase& c = GetParam();
  const ParamEntry& row = settings.param(c.row);
  EXPECT_EQ(row.nParamId, c.id);
  EXPECT_STREQ(row.pszName, c.name);
  // Language is the one row without an option.
  if (c.command == nullptr) {
    EXPECT_EQ(row.pszCommand, nullptr);
  } else {
    EXPECT_STREQ(row.pszCommand, c.command);
  }
  EXPECT_EQ(row.nItemCount, c.items);
  EXPECT_EQ(row.nValue, c.value);
  EXPECT_EQ(row.nSelect, c.select);
  // The range is empty of meaning at first: 0 to 0 does not even hold the initial Copies value of
  // 1, so a range has to be set before that value can pass a range check.
  EXPECT_EQ(row.nMin, 0);
  EXPECT_EQ(row.nMax, 0);
  // The length comes from the row itself, so nItemCount must not exceed the length of any of its
  // lists.
  EXPECT_EQ(Join(row.ppszCmdItem, row.nItemCount, ","), c.keywords);
  EXPECT_EQ(Join(row.ppszPrmItem, row.nItemCount, "|"), c.descriptions);
  EXPECT_EQ(JoinValues(row.pnInnerVal, row.nItemCount), c.inner);
  // Only Language comes with its items allowed.
  for (int item = 0; item < kMaxItems; ++item) {
    // The loop runs over all kMaxItems places, so the unused ones behind the last item are checked
    // to be 0 as well.
    int expected = c.row == kRowLanguage && item < 3 ? 1 : 0;
    EXPECT_EQ(row.nAllowed[item], expected) << "item " << item;
  }
}

// Cases stand in row order, so the number GoogleTest gives a test is also its row. Inner values
// mostly equal the item's position, but Language maps 0, 1, 2 to 1, 2, 0. Copies and Headwidth
// start with value 1 and selection -1, the other rows with 0 in both.
INSTANTIATE_TEST_SUITE_P(
    NvTable, NvResourceRowTest,
    ::testing::Values(
        RowCase{0, 0, "Copies", "-copy", 0, 1, -1, "-", "-", "-"},
        RowCase{1, 1, "Language", nullptr, 3, 0, 0, "us,canada,other",
                "LANG_USA|LANG_CANADA|LANG_OTHER", "1,2,0"},
        RowCase{2, 2, "CutLabel", "-cutlabel", 0, 0, 0, "-", "-", "-"},
        RowCase{3, 3, "CutAtEnd", "-cutend", 2, 0, 0, "OFF,ON", "OFF|ON", "0,1"},
        RowCase{4, 4, "Trimtape", "-trimtape", 2, 0, 0, "OFF,ON", "OFF|ON", "0,1"},
        RowCase{5, 6, "Compress", "-compress", 2, 0, 0, "OFF,ON",
                "Immediately after starting to receive data.|After one page of data is received",
                "0,1"},
        RowCase{6, 5, "Vladst", "-vladst", 2, 0, 0, "OFF,ON", "V Line adjust OFF|V Line adjust ON",
                "0,1"},
        RowCase{7, 7, "Brightness", "-brit", 0, 0, 0, "-", "-", "-"},
        RowCase{8, 8, "Contrast", "-cont", 0, 0, 0, "-", "-", "-"},
        RowCase{9, 9, "Halftone", "-half", 3, 0, 0, "ERROR,BINARY,DITHER",
                "Error Diffusion|Binary|Dither", "0,1,2"},
        RowCase{10, 10, "MirrorPrinting", "-mirro", 2, 0, 0, "OFF,ON", "OFF|ON", "0,1"},
        RowCase{11, 11, "RotatePrinting", "-rotate", 2, 0, 0, "OFF,ON", "OFF|ON", "0,1"},
        RowCase{12, 12, "Peeler", "-peeler", 2, 0, 0, "OFF,ON", "OFF|ON", "0,1"},
        RowCase{13, 13, "Quality", "-quality", 2, 0, 0, "SPEED,QUALITY",
                "Give priority to print speed|Give priority to print quality", "0,1"},
        RowCase{14, 14, "Resolution", "-reso", 1, 0, 0, "203", "Normal(203 x 203 dpi)", "0"},
        RowCase{15, 15, "Feed", "-feed", 0, 0, 0, "-", "-", "-"},
        RowCase{16, 16, "MediaSize", "-media", 15, 0, 0,
                "50X1,58X1,76X1,80X1,102X1,50x85,51x26,55x40,60x92,80x115,102x26,102x50,102x76,"
                "102x102,102x152",
                "50mm|58mm|76mm|80mm|102mm|50mm x 85mm|51mm x 26mm|55mm x 40mm|60mm x 92mm|"
                "80mm x 115mm|102mm x 26mm|102mm x 50mm|102mm x 76mm|102mm x 102mm|102mm x 152mm",
                "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14"},
        RowCase{17, 17, "Collate", "-collate", 2, 0, 0, "OFF,ON", "OFF|ON", "0,1"},
        RowCase{18, 18, "Headwidth", "-headwidth", 0, 1, -1, "-", "-", "-"}));


}  // namespace
