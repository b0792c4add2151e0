#include "function_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_lines.h"

namespace {

const char kText[] =
    "[SelectionItem]\n"
    "Halftone = {BINARY, DITHER}\n"
    "# Mirror={ON}\n"
    "\n"
    "Brightness={\"-5~5\"}\r\n"
    "[CustomTape]\n"
    "NvL063C028A1B2C/Labels\n"
    "NvL0A3C028A1B2D/Short\n"
    "NvL053C028A1B2E:Colon\n"
    "[Other]\n"
    "Copies={\"1~9\"}\n";

TEST(FunctionFileTest, TheSettingsToolTakesItsSelectionLinesAndEntries) {
  const SettingsToolFunctionFile file = ReadFunctionFileForSettings(kText);
  EXPECT_EQ(file.selection,
            (std::vector<std::string>{"Halftone={BINARY,DITHER}", "Brightness={\"-5~5\"}\r"}));
  ASSERT_EQ(file.labels.size(), 2u);
  EXPECT_EQ(file.labels[0].name, "Labels");
  EXPECT_EQ(file.labels[1].name, "Short");  // cut short by the line's end, as it reads
}

// The settings tool reads a line as text, up to a NUL byte.
TEST(FunctionFileTest, TheSettingsToolReadsALineUpToANulByte) {
  using namespace std::string_literals;
  const std::string text = "NvL073C028A1B2C/My\0abel\nNvL073C\0"s "028A1B2D/MyLabel\n";
  const SettingsToolFunctionFile file = ReadFunctionFileForSettings(text);
  ASSERT_EQ(file.labels.size(), 1u);
  EXPECT_EQ(file.labels[0].name, "My");
  EXPECT_EQ(file.labels[0].id, "NvL073C028A1B2C");
}

TEST(FunctionFileTest, ThePaperSizeToolTakesWholeEntriesWhateverTheSeparator) {
  const std::vector<EntryLine> lines = ReadEntryLines(kText);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(IsPaperEntry(lines[0].entry));
  EXPECT_FALSE(IsPaperEntry(lines[1].entry));
  EXPECT_TRUE(IsPaperEntry(lines[2].entry));
  EXPECT_EQ(lines[1].line, "NvL0A3C028A1B2D/Short\n");

  EXPECT_EQ(FindEntryId(kText, "Labels"), "NvL063C028A1B2C");
  EXPECT_EQ(FindEntryId(kText, "Colon"), "NvL053C028A1B2E");
  EXPECT_EQ(FindEntryId(kText, "Short"), "");
  EXPECT_EQ(FindEntryId(kText, "Label"), "");

  // The name on lines that hold no entry of it, a long one among them, does
  // not hide the entry after them.
  const std::string mentions = "# Labels\n# " + std::string(kPaperToolPiece, '-') + " Labels\n" +
                               "NvL073C028A1B2F:Labelsx\n" + std::string(kText);
  EXPECT_EQ(FindEntryId(mentions, "Labels"), "NvL063C028A1B2C");
  EXPECT_EQ(FindEntryId(mentions.substr(0, mentions.find("[Sel")), "Labels"), "");
}

TEST(FunctionFileTest, AnEntryGoesAfterEachHeaderLineOnly) {
  struct Case {
    std::string before, after;
  };
  const std::string entry = EntryLineText("NvL033C028A1B2C", "Tag");
  const Case cases[] = {
      {"[CustomTape]\nx\n", "[CustomTape]\n" + entry + "x\n"},
      {" [Custom Tape] \r\n", " [Custom Tape] \r\n" + entry},
      {"a\n[CustomTape]", "a\n[CustomTape]\n" + entry},
      {"[CustomTape]x\n#[CustomTape]\n", "[CustomTape]x\n#[CustomTape]\n"},
      // A header that only ends a longer line's piece is no header.
      {std::string(kPaperToolPiece, '#') + "[CustomTape]\n",
       std::string(kPaperToolPiece, '#') + "[CustomTape]\n"},
  };
  for (const Case& c : cases) {
    std::string text = c.before;
    AddEntryLine(text, entry);
    EXPECT_EQ(text, c.after) << c.before;
  }
}

}  // namespace
