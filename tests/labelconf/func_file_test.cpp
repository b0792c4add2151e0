#include "func_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "custom_tape.h"
#include "param_table.h"
#include "settings.h"

namespace {

// Runs the function-file pass over text and leaves its effects in the table
// and the tape list, starting from their initial contents.
class FuncFileTest : public ::testing::Test {
 protected:
  Settings settings;

  void Load(const std::string& text) {
    FILE* fp = tmpfile();
    ASSERT_NE(fp, nullptr);
    ASSERT_EQ(fwrite(text.data(), 1, text.size(), fp), text.size());
    EXPECT_EQ(ReadFuncFile(fp, "func", settings.record(), settings.tapes()), 0);
    fclose(fp);
  }

  // Allowed flags of a row's items, as a string of 0 and 1.
  std::string Allowed(int row) const {
    std::string flags;
    for (int i = 0; i < settings.param(row).nItemCount; ++i) {
      flags += settings.param(row).nAllowed[i] == 1 ? '1' : '0';
    }
    return flags;
  }
  std::pair<int, int> Range(int row) const { return {settings.param(row).nMin, settings.param(row).nMax}; }

  std::vector<std::string> Tapes() const {
    std::vector<std::string> tapes;
    for (int i = 0; i < settings.tapes().Count(); ++i) {
      tapes.push_back(std::string(settings.tapes()[i].szId) + "/" + settings.tapes()[i].szName);
    }
    return tapes;
  }
};

TEST_F(FuncFileTest, SelectionListsMarkTheirKeywordsAllowedAndAddUp) {
  Load("[SelectionItem]\n"
       "MediaSize = { 50X1 , 58x1,102X1,, nothing }\n"
       "CutAtEnd={ON}\n"
       "# a comment does not close the section\n"
       "\n"
       "[Other]\n"
       "Halftone={ERROR}\n"
       "[ Selection Item ]\n"
       "MediaSize={102x152}\n"
       "Halftone={DITHER\n");
  EXPECT_EQ(Allowed(kRowMediaSize), "100010000000001");
  EXPECT_EQ(Allowed(kRowCutAtEnd), "01");
  // Outside the section, and a list without its end: nothing.
  EXPECT_EQ(Allowed(kRowHalftone), "000");
}

TEST_F(FuncFileTest, ACommaAfterTheClosingBraceStillSplits) {
  Load("[SelectionItem]\nCollate={OFF}x,ON\nPeeler={OFF},ON}\n");
  // "OFF}" and "OFF}x" are no keywords; "ON}" ends at its brace, a bare
  // "ON" after the last comma has no end and is dropped.
  EXPECT_EQ(Allowed(kRowPeeler), "01");
  EXPECT_EQ(Allowed(kRowCollate), "00");
}

TEST_F(FuncFileTest, RangesTakeEitherOrderAndTheLastGoodLineWins) {
  Load("[SelectionItem]\n"
       "Copies={\"1~99\"}\n"
       "Brightness={\"3~-3\"}\n"
       "Contrast={\"-2~2\"}\n"
       "Contrast={-5~5\"}\n"            // no quote before the first number: ignored
       "Feed={\"0~70000\"}\n"           // kept as its low 16 bits
       "Headwidth={\"5~\"\n"            // empty second number is 0
       "Resolution={\"203~300\"\n"      // closing brace may be missing
       "CutLabel=\"1~2\"\n"             // not a brace value
       "Language={us}\n");
  EXPECT_EQ(Range(kRowCopies), std::make_pair(1, 99));
  EXPECT_EQ(Range(kRowBrightness), std::make_pair(-3, 3));
  EXPECT_EQ(Range(kRowContrast), std::make_pair(-2, 2));
  EXPECT_EQ(Range(kRowFeed), std::make_pair(0, 4464));
  EXPECT_EQ(Range(kRowHeadwidth), std::make_pair(0, 5));
  EXPECT_EQ(Range(kRowResolution), std::make_pair(203, 300));
  EXPECT_EQ(Range(kRowCutLabel), std::make_pair(0, 0));
  // A range line for Resolution does not mark its keyword.
  EXPECT_EQ(Allowed(kRowResolution), "0");
}

TEST_F(FuncFileTest, HeadersOnlyOpenTheSectionWhenTheyMatchExactly) {
  Load("Copies={\"1~9\"}\n"                  // before any header
       "[SelectionItem]x\nBrightness={\"1~9\"}\n"
       "[selectionitem]\nContrast={\"1~9\"}\n"
       "[SelectionItem]\r\nFeed={\"1~9\"}\n"
       "[CustomTape]\nCutLabel={\"1~9\"}\n");
  for (int row : {kRowCopies, kRowBrightness, kRowContrast, kRowFeed, kRowCutLabel}) {
    EXPECT_EQ(Range(row), std::make_pair(0, 0)) << row;
  }
}

TEST_F(FuncFileTest, CollectsCustomLabelsWhereverTheyStand) {
  Load("# NvL053C028A1B2C/Inner in a comment\n"
       "[SelectionItem]\n"
       "[CustomTape]\n"
       "NvL083C028A1B2D/My Label\n"
       "NvL053C028A1B2E/Inner\n"           // same name as the comment's: left out
       "NvL053C028A1B2F:Wrong\n"           // no "/" after the identifier
       "NvL213C028A1B30/ThisNameIsThirtyThreeCharactersXX\n"  // too long for the list
       "NvL033C028A1B31/Abc   \t\n");
  EXPECT_EQ(Tapes(), (std::vector<std::string>{"NvL053C028A1B2C/Inner",
                                                "NvL083C028A1B2D/My Label",
                                                "NvL033C028A1B31/Abc"}));
}

TEST_F(FuncFileTest, LongLinesAreReadInPiecesOf1023Characters) {
  // The second piece of the long line is a line of its own inside the section.
  std::string filler = "#" + std::string(1022, 'x');
  Load("[SelectionItem]\n" + filler + "Copies={\"1~5\"}\n");
  EXPECT_EQ(Range(kRowCopies), std::make_pair(1, 5));
}

TEST_F(FuncFileTest, AReadErrorIsReportedNotTakenForTheEnd) {
  FILE* fp = fopen("/", "r");  // a directory: opens, but reading fails
  ASSERT_NE(fp, nullptr);
  EXPECT_EQ(ReadFuncFile(fp, "/", settings.record(), settings.tapes()), EISDIR);
  fclose(fp);
}

}  // namespace
