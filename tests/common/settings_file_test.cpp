/*
 * Pins how settings text becomes a section name, compacted lines and two head figures, how one
 * setting is swapped in place, and how new text is written. A fault in the text sets a flag in the
 * returned record, and lines gathered before the fault stay in it. The last test feeds written
 * text back to the reader, so the two formats have to stay in step.
 */
#include "settings_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_lines.h"

namespace {

TEST(SettingsFileTest, OneReadingGivesTheRecordAndTheHead) {
  const SettingsFileText file = ReadSettingsFileText(
      "# Resolution=600 in a comment counts for the head only\n"
      "[ kl6112a ]\n"
      "Copies = 2\n"
      "\n"
      "Resolution=300\n"
      "Headwidth 720\n"
      "MediaSize=62 X 1\n");
  EXPECT_FALSE(file.malformed);
  EXPECT_EQ(file.section, "kl6112a");
  // Blanks go from inside a line too, so "62 X 1" becomes "62X1", and a line without an equals
  // sign is still kept.
  EXPECT_EQ(file.lines, (std::vector<std::string>{"Copies=2", "Resolution=300", "Headwidth720",
                                                 "MediaSize=62X1"}));
  EXPECT_TRUE(file.has_resolution);
  EXPECT_EQ(file.resolution, 300);  // the last line naming it
  EXPECT_TRUE(file.has_head_width);
  EXPECT_EQ(file.head_width, 720);
}

TEST(SettingsFileTest, AMisplacedOrBadHeaderMakesTheFileMalformed) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;  // those before the fault
  };
  const Case cases[] = {
      {"Copies=2\n[p]\n", {}},
      {"[p]\nCopies=2\n[q]\nMirror=ON\n", {"Copies=2"}},
      {"[]\nCopies=2\n", {}},
      {"[" + std::string(32, 'n') + "]\n", {}},
  };
  for (const Case& c : cases) {
    const SettingsFileText file = ReadSettingsFileText(c.text);
    EXPECT_TRUE(file.malformed) << c.text;
    EXPECT_EQ(file.lines, c.lines) << c.text;
  }
  // With the last case above this fixes the limit: a name of 31 characters passes, one of 32 does
  // not.
  EXPECT_FALSE(ReadSettingsFileText("[" + std::string(31, 'n') + "]\n").malformed);
}

TEST(SettingsFileTest, TheHeadFiguresNeedTheirWordAndAValue) {
  struct Case {
    std::string text;
    bool has;
    int32_t resolution;
  };
  // The word may sit inside a longer one, and text after the digits is ignored. Blanks are not
  // removed for this search, so "Resol ution" does not count.
  const Case cases[] = {
      {"Resolution=203\n", true, 203},
      {"xResolution:600 dpi\n", true, 600},
      {"Resolution\n", true, 0},  // the line ends before the value
      {"Resolution", true, 0},
      {"Resol ution=300\n", false, 0},
  };
  for (const Case& c : cases) {
    const SettingsFileText file = ReadSettingsFileText(c.text);
    EXPECT_EQ(file.has_resolution, c.has) << c.text;
    EXPECT_EQ(file.resolution, c.resolution) << c.text;
  }
}

TEST(SettingsFileTest, ASettingIsReplacedOnlyOnAWholeLineThatSaysIt) {
  struct Case {
    std::string before, after;
  };
  // Lines are compared without their blanks but written back in compact form with a plain line
  // feed, so a carriage return goes and a missing line end is added. A value longer by one
  // character is a different setting. With kPaperToolPiece blanks in front, the line is left
  // alone.
  const Case cases[] = {
      {"[p]\nMediaSize=NvL033C028A1B2C\nCopies=1\n", "[p]\nMediaSize=80X1\nCopies=1\n"},
      {"Media Size = NvL033C028A1B2C\r\n", "MediaSize=80X1\n"},
      {"MediaSize=NvL033C028A1B2C", "MediaSize=80X1\n"},
      {"MediaSize=NvL033C028A1B2CD\n", "MediaSize=NvL033C028A1B2CD\n"},
      {"#MediaSize=NvL033C028A1B2C\n", "#MediaSize=NvL033C028A1B2C\n"},
      {std::string(kPaperToolPiece, ' ') + "MediaSize=NvL033C028A1B2C\n",
       std::string(kPaperToolPiece, ' ') + "MediaSize=NvL033C028A1B2C\n"},
  };
  for (const Case& c : cases) {
    std::string text = c.before;
    ReplaceSetting(text, "MediaSize", "NvL033C028A1B2C", "80X1");
    EXPECT_EQ(text, c.after) << c.before;
  }
}

TEST(SettingsFileTest, TheWrittenFileReadsBack) {
  const std::string text = SettingsFileTextOf("kl6112a", {{"Copies", "2"}, {"Halftone", "ERROR"}});
  EXPECT_EQ(text, "[kl6112a]\nCopies=2\nHalftone=ERROR\n");
  const SettingsFileText file = ReadSettingsFileText(text);
  EXPECT_EQ(file.section, "kl6112a");
  EXPECT_EQ(file.lines, (std::vector<std::string>{"Copies=2", "Halftone=ERROR"}));
}

}  // namespace
