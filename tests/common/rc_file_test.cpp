/*
 * Checks how the settings file is read into the record and written back. The line tools are tested
 * first, then loading by header and by parameter line, then saving, and a round trip joins both
 * directions. The fixture's Load and Save work on files in a temporary tree and pass the resulting
 * status to Report, which gives the exit code and keeps the printed message in err. Loading
 * changes the record in place, so several loads within one test build on each other.
 */
#include "rc_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "custom_tape.h"
#include "reference_texts.h"
#include "settings.h"
#include "temp_tree.h"

namespace {

// Starts every test from the initial record, an empty tape list and the
// printer name the settings tool puts in before loading.
class RcFileTest : public ::testing::Test {
 protected:
  // Cases that fail before a header is accepted expect this name to be unchanged, so it must
  // differ from the names in their files.
  void SetUp() override { std::strcpy(settings.record().szPrinterName, "kl6112a"); }

  Settings settings;

  // Loads text as the settings file; returns the result and keeps stderr.
  int Load(const std::string& text) {
    // Writes the same file name each time, so a second call replaces the earlier text but not the
    // settings already loaded from it.
    tree.Write("nvkl6112arc", text);
    Status status = LoadRcFile(tree.Path("nvkl6112arc").c_str(), &settings.record());
    return Report(status);
  }

  // The tape list goes along with the record because the MediaSize line may come from the current
  // tape.
  int Save(const std::string& path) {
    return Report(SaveSettingsFile(path.c_str(), settings.record(), settings.tapes()));
  }

  // Prints the status as the program does, keeping what it prints.
  int Report(const Status& status) {
    ::testing::internal::CaptureStderr();
    // Output is captured just around this call. Every capture has to be ended before the next one
    // starts, so both halves stay in this method; err holds the message of the latest report
    // alone.
    int code = ReportStatus(status);
    err = ::testing::internal::GetCapturedStderr();
    return code;
  }

  TempTree tree;
  std::string err;
};

// ReadLine and EraseSpace

TEST_F(RcFileTest, ReadLineDropsTheNewlineAndSplitsLongLinesIntoPieces) {
  // 1500 characters give a first piece of 1023 and a second of 477. The "b" at index 1022 ends the
  // first piece, so a cut one place off would show.
  std::string longLine(1500, 'a');
  longLine[1022] = 'b';  // last character of the first piece
  tree.Write("lines", "first\n\n" + longLine + "\nlast");
  FILE* fp = std::fopen(tree.Path("lines").c_str(), "r");
  ASSERT_NE(fp, nullptr);
  char buf[kLineBufferSize];
  std::vector<std::string> lines;
  // ReadLine returns the buffer itself, or null at the end of the file. The next call overwrites
  // it, so the text is copied into the vector at once. The last line counts although it has no
  // newline.
  while (char* line = ReadLine(buf, kReadLineSize, fp)) {
    EXPECT_EQ(line, buf);
    lines.push_back(line);
  }
  std::fclose(fp);
  std::vector<std::string> expected{"first", "", longLine.substr(0, 1023), longLine.substr(1023),
                                    "last"};
  EXPECT_EQ(lines, expected);
}

// A line holds 1023 characters before its newline: at the limit it is one
// line (its newline then comes alone, as an empty line), one past it it is
// two.
TEST_F(RcFileTest, ReadLineKeepsTheLimitOf1023CharactersExactly) {
  // With 1022 characters the newline is the 1023rd character read and is dropped with its line.
  // With 1023 the piece is full before the newline is reached, and with 1024 one "x" is left to
  // share the next piece with it.
  struct Case {
    size_t length;
    std::vector<std::string> lines;
  } cases[] = {
      {1022, {std::string(1022, 'x')}},
      {1023, {std::string(1023, 'x'), ""}},
      {1024, {std::string(1023, 'x'), "x"}},
  };
  for (const Case& c : cases) {
    // The file is rewritten for each length, so the line under test is its whole content.
    tree.Write("lines", std::string(c.length, 'x') + "\n");
    FILE* fp = std::fopen(tree.Path("lines").c_str(), "r");
    ASSERT_NE(fp, nullptr);
    char buf[kLineBufferSize];
    std::vector<std::string> lines;
    while (ReadLine(buf, kReadLineSize, fp) != nullptr) lines.push_back(buf);
    std::fclose(fp);
    EXPECT_EQ(lines, c.lines) << c.length;
  }
}

// A carriage return stays in the text, which later keeps "ON\r" from matching the keyword "ON".
TEST(EraseSpaceTest, RemovesBlanksAndTabsOnly) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {" Media Size = 58 X1 ", "MediaSize=58X1"},
      {"\tCopies\t=\t3\t", "Copies=3"},
      {"Copies=3\r", "Copies=3\r"},
      {"  \t ", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    char line[kLineBufferSize];
    // The text is changed in place, so it must be in a writable buffer and not in the literal.
    std::strcpy(line, c.in);
    // The result is the same pointer that went in, not a new string the caller would have to free.
    EXPECT_EQ(EraseSpace(line), line);
    EXPECT_STREQ(line, c.out) << "input [" << c.in << "]";
  }
}

// LoadRcFile: the section header

struct HeaderCase {
  const char* label;
  const char* text;
  int result;
  const char* printerName;
  // Shows how far loading got: 1 is the initial value, so a 2 or 3 means that a Copies line was
  // reached and applied.
  int16_t copies;  // Copies afterwards
};

// Named by its label in test names and failure reports.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.label; }

class RcFileHeaderTest : public RcFileTest, public ::testing::WithParamInterface<HeaderCase> {};

// Result 5 stands for a header error and must come with its message; a successful load prints
// nothing. Name and Copies are checked in both cases, since a failed load may have changed the
// record already.
TEST_P(RcFileHeaderTest, AcceptsOneHeaderBeforeTheParameterLines) {
  const HeaderCase& c = GetParam();
  EXPECT_EQ(Load(c.text), c.result);
  EXPECT_EQ(err, c.result == 5 ? "Error: invalid printer name at rc-file !!\n" : "");
  EXPECT_STREQ(settings.record().szPrinterName, c.printerName);
  EXPECT_EQ(settings.param(kRowCopies).nValue, c.copies);
}

// The cases keep bare pointers into these strings, so the strings have to outlive the tests; a
// temporary would leave the pointers dangling. They are built in the order written, names before
// the headers made from them.
const std::string kName31(31, 'n');
const std::string kName32(32, 'n');
const std::string kHeader31 = "[" + kName31 + "]\nCopies=2\n";
const std::string kHeader32 = "[" + kName32 + "]\nCopies=2\n";

// A name may have 31 characters; with 32 the load fails and the old name stays. Blanks and
// comments may precede the header, but any other line there is an error, even an unknown one that
// would be skipped after it. In TwoHeaders the second header ends the load, so the first name is
// kept and Copies stays at 1.
INSTANTIATE_TEST_SUITE_P(
    LoadHeaders, RcFileHeaderTest,
    ::testing::Values(
        HeaderCase{"OnlyCommentsAndBlanks", "# comment\n\n \t \n#[other]\n", 0, "kl6112a", 1},
        HeaderCase{"EmptyFile", "", 0, "kl6112a", 1},
        HeaderCase{"CommentBeforeHeader", "# x\n[kl6000]\nCopies=2\n", 0, "kl6000", 2},
        HeaderCase{"BlanksInHeader", " [ kl 6000 ] \nCopies=2\n", 0, "kl6000", 2},
        HeaderCase{"NoClosingBracket", "[kl6000\nCopies=2\n", 0, "kl6000", 2},
        HeaderCase{"TextAfterBracket", "[kl6000]extra\nCopies=2\n", 0, "kl6000", 2},
        HeaderCase{"Name31", kHeader31.c_str(), 0, kName31.c_str(), 2},
        HeaderCase{"Name32", kHeader32.c_str(), 5, "kl6112a", 1},
        HeaderCase{"OnlyBracket", "[\nCopies=2\n", 5, "kl6112a", 1},
        HeaderCase{"EmptyName", "[]\nCopies=2\n", 5, "kl6112a", 1},
        HeaderCase{"ParameterFirst", "Copies=2\n[kl6000]\n", 5, "kl6112a", 1},
        HeaderCase{"UnknownLineFirst", "garbage\n[kl6000]\nCopies=2\n", 5, "kl6112a", 1},
        HeaderCase{"TwoHeaders", "[kl6000]\n[kl7000]\nCopies=2\n", 5, "kl6000", 1},
        // Lines before the failure stay applied.
        HeaderCase{"HeaderAfterParameters", "[kl6000]\nCopies=3\n[kl7000]\nCopies=2\n", 5,
                   "kl6000", 3}),
    [](const ::testing::TestParamInfo<HeaderCase>& test) { return test.param.label; });

// LoadRcFile: parameter lines

enum Field { kValue, kSelect };

// Just one row and one of its two fields are looked at, so a case can also show that a line left
// its row alone by expecting the initial value.
struct LineCase {
  const char* label;
  const char* lines;  // after the header
  int row;
  Field field;
  int16_t expected;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.label; }

class RcFileLineTest : public RcFileTest, public ::testing::WithParamInterface<LineCase> {};

// The custom media text has to stay empty in all these cases, as their MediaSize lines name known
// keywords.
TEST_P(RcFileLineTest, AppliesTheLineToItsRow) {
  const LineCase& c = GetParam();
  // A failed load stops the test here, because the row would then say nothing about the line.
  ASSERT_EQ(Load(std::string("[kl6112a]\n") + c.lines), 0);
  EXPECT_EQ(err, "");
  const ParamEntry& param = settings.param(c.row);
  EXPECT_EQ(c.field == kValue ? param.nValue : param.nSelect, c.expected);
  EXPECT_STREQ(settings.record().szCustomMedia, "");
}

// Numbers are cut to 16 bits without a range check: 70000 - 65536 = 4464. Text without leading
// digits gives 0, so "Copies=abc" overwrites the initial 1. An unknown keyword leaves the earlier
// selection: after "ON", a line with "on" still leaves item 1 selected. Blanks are dropped inside
// names and values too, so "Media Size = 58 X1" selects item 1.
INSTANTIATE_TEST_SUITE_P(
    LoadLines, RcFileLineTest,
    ::testing::Values(
        LineCase{"Number", "Copies=3\n", kRowCopies, kValue, 3},
        LineCase{"BlanksAroundEquals", "Copies = 3\n", kRowCopies, kValue, 3},
        LineCase{"BlankInsideName", "Cop ies=3\n", kRowCopies, kValue, 3},
        LineCase{"DigitsThenLetters", "Copies=3abc\n", kRowCopies, kValue, 3},
        LineCase{"Letters", "Copies=abc\n", kRowCopies, kValue, 0},
        LineCase{"NoRangeCheck", "Brightness=-5\n", kRowBrightness, kValue, -5},
        LineCase{"Cut16Bits", "Feed=70000\n", kRowFeed, kValue, 4464},
        LineCase{"LastLineWithoutNewline", "Headwidth=832", kRowHeadwidth, kValue, 832},
        LineCase{"LaterLineWins", "Copies=3\nCopies=4\n", kRowCopies, kValue, 4},
        LineCase{"NameCaseSensitive", "copies=3\n", kRowCopies, kValue, 1},
        LineCase{"NoEquals", "Copies3\n", kRowCopies, kValue, 1},
        LineCase{"CommentInSection", "#Copies=3\n", kRowCopies, kValue, 1},
        LineCase{"UnknownNameIgnored", "Speed=3\nCopies=2\n", kRowCopies, kValue, 2},
        LineCase{"ResolutionLoadsAsNumber", "Resolution=300\n", kRowResolution, kValue, 300},
        LineCase{"ResolutionKeepsItsItem", "Resolution=300\n", kRowResolution, kSelect, 0},
        LineCase{"LanguageIgnored", "Language=canada\n", kRowLanguage, kSelect, 0},
        LineCase{"KeywordSelectedEvenIfNotAllowed", "CutAtEnd=ON\n", kRowCutAtEnd, kSelect, 1},
        LineCase{"KeywordCaseSensitive", "CutAtEnd=ON\nCutAtEnd=on\n", kRowCutAtEnd, kSelect,
                 1},
        LineCase{"CarriageReturnNoKeyword", "CutAtEnd=ON\r\n", kRowCutAtEnd, kSelect, 0},
        LineCase{"RowSixIsVladst", "Vladst=ON\n", kRowVladst, kSelect, 1},
        LineCase{"RowFiveIsCompress", "Vladst=ON\n", kRowCompress, kSelect, 0},
        LineCase{"ThirdItem", "Halftone=DITHER\n", kRowHalftone, kSelect, 2},
        LineCase{"MediaWithBlanks", "Media Size = 58 X1\n", kRowMediaSize, kSelect, 1},
        LineCase{"MediaLastItem", "MediaSize=102x152\n", kRowMediaSize, kSelect, 14}),
    [](const ::testing::TestParamInfo<LineCase>& test) { return test.param.label; });

TEST_F(RcFileTest, LoadTakesAnOverlongLineAsPiecesOf1023Characters) {
  // The second piece of the comment line is a parameter line of its own.
  std::string comment = "#" + std::string(1022, 'x');
  // The "#" and 1022 letters fill one piece exactly, so the cut falls right before "Copies=7" and
  // the "#" no longer covers it.
  ASSERT_EQ(Load("[kl6112a]\n" + comment + "Copies=7\n"), 0);
  EXPECT_EQ(settings.param(kRowCopies).nValue, 7);
}

// An unmatched value for MediaSize is not ignored as it is for other keyword rows: it becomes the
// custom media, and the selection goes to -1. The comparison is exact, so "58x1" and "58X1\r" end
// up there as well.
TEST_F(RcFileTest, LoadKeepsAMediaSizeThatIsNoKeywordAsCustomMedia) {
  struct Case {
    std::string value;
    std::string custom;
  } cases[] = {
      {"NvL073C028A1B2C", "NvL073C028A1B2C"},
      {"58X1\r", "58X1\r"},
      {"58x1", "58x1"},
      {std::string(600, 'z'), std::string(511, 'z')},
  };
  // The first MediaSize line selects a keyword again for each case.
  for (const Case& c : cases) {
    // A text that is too long is cut to 511 characters and still loads with 0. With its name the
    // 600 character line has 610, below the 1023 of one piece, so this cut comes from the custom
    // media text and not from reading.
    ASSERT_EQ(Load("[kl6112a]\nMediaSize=58X1\nMediaSize=" + c.value + "\n"), 0);
    EXPECT_EQ(settings.param(kRowMediaSize).nSelect, -1) << c.value;
    EXPECT_EQ(settings.record().szCustomMedia, c.custom);
  }
}

TEST_F(RcFileTest, LoadFailsWithCode1WhenTheFileCannotBeOpenedOrRead) {
  // A directory opens for reading but cannot be read.
  tree.MakeDir("dir");
  const std::pair<std::string, int> cases[] = {{tree.Path("missing"), ENOENT},
                                                {tree.Path("dir"), EISDIR}};
  // Both failures share one message and exit code 1; the system error kept in the status is what
  // tells them apart.
  for (const auto& [path, reason] : cases) {
    Status status = LoadRcFile(path.c_str(), &settings.record());
    EXPECT_EQ(status.system_error(), reason) << path;
    EXPECT_EQ(Report(status), 1);
    EXPECT_EQ(err, "Error: " + path + " :cannot open file !!\nReason: " + std::strerror(reason) +
                       "\n");
    // The record keeps the name it had before the failed load.
    EXPECT_STREQ(settings.record().szPrinterName, "kl6112a");
  }
}

// SaveRcFile

TEST_F(RcFileTest, SaveWritesTheCanonicalFileWithMode0644) {
  // With no current tape, the MediaSize line is taken from the row's selected keyword.
  settings.tapes().set_current(-1);
  ASSERT_EQ(Save(tree.Path("nvkl6112arc")), 0);
  EXPECT_EQ(err, "");
  EXPECT_EQ(tree.Read("nvkl6112arc"), kReferenceSettings);
  EXPECT_EQ(tree.Mode("nvkl6112arc"), 0644u);
}

TEST_F(RcFileTest, SaveReplacesAnOldFileWholeAndLeavesNothingElse) {
  // The old file has its own mode, 0600, and lines that saving would not write. The mode must
  // survive, the lines must not.
  tree.Write("nvkl6112arc", "# old comment\n[old]\nCopies=9\nExtra=1\n" + std::string(3000, '#'),
             0600);
  settings.tapes().set_current(-1);
  ASSERT_EQ(Save(tree.Path("nvkl6112arc")), 0);
  EXPECT_EQ(tree.Read("nvkl6112arc"), kReferenceSettings);
  EXPECT_EQ(tree.Mode("nvkl6112arc"), 0600u);
  // The listing would show a temporary file left behind by the save.
  EXPECT_EQ(tree.List(""), std::vector<std::string>{"nvkl6112arc"});
}

TEST_F(RcFileTest, SaveWritesResolutionAsItsKeywordAndTheCurrentTapesIdentifier) {
  // The loaded number is not what gets written: item 0 is still selected, so its keyword "203"
  // goes to the file.
  settings.param(kRowResolution).nValue = 300;
  ASSERT_EQ(add_tape(&settings.tapes(), "Other", "NvL053C028A0000"), 1);
  ASSERT_EQ(add_tape(&settings.tapes(), "MyLabel", "NvL073C028A1B2C"), 2);
  // Positions count from 0, so 1 is the second tape, "MyLabel". Its identifier is saved, while its
  // name must not appear in the file.
  settings.tapes().set_current(1);
  settings.param(kRowMediaSize).nSelect = -1;
  ASSERT_EQ(Save(tree.Path("nvkl6112arc")), 0);
  std::string text = tree.Read("nvkl6112arc");
  // The newlines on both sides make the search match a whole line, so extra text before or after
  // the setting would fail.
  EXPECT_NE(text.find("\nResolution=203\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nMediaSize=NvL073C028A1B2C\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("MyLabel"), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 19);
}

TEST_F(RcFileTest, SavedSettingsLoadBackUnchanged) {
  // Negative numbers are included to show that the sign survives both directions.
  const std::pair<int, int16_t> values[] = {
      {kRowCopies, 3},     {kRowCutLabel, 2},  {kRowBrightness, -4},
      {kRowContrast, 5},   {kRowFeed, -1},     {kRowHeadwidth, 832}};
  // Compress is 1 and Vladst 0, so a mix-up of these two rows, whose identifiers are crossed,
  // would be noticed. Resolution is left out of both lists because it is saved by keyword but
  // loaded as a number.
  const std::pair<int, int16_t> selects[] = {
      {kRowCutAtEnd, 1},  {kRowTrimtape, 1},       {kRowCompress, 1},
      {kRowVladst, 0},    {kRowHalftone, 2},       {kRowMirrorPrinting, 1},
      {kRowRotatePrinting, 1}, {kRowPeeler, 1},    {kRowQuality, 1},
      {kRowMediaSize, 9}, {kRowCollate, 1}};
  for (auto [row, value] : values) settings.param(row).nValue = value;
  for (auto [row, select] : selects) settings.param(row).nSelect = select;
  std::strcpy(settings.record().szPrinterName, "kl6000");
  settings.tapes().set_current(-1);
  ASSERT_EQ(Save(tree.Path("nvkl6112arc")), 0);

  // A second Settings object starts from the initial values, so what differs from them can come
  // from the file alone.
  Settings loaded;
  ASSERT_TRUE(LoadRcFile(tree.Path("nvkl6112arc").c_str(), &loaded.record()).ok());
  EXPECT_STREQ(loaded.record().szPrinterName, "kl6000");
  for (auto [row, value] : values) EXPECT_EQ(loaded.param(row).nValue, value) << "row " << row;
  for (auto [row, select] : selects) EXPECT_EQ(loaded.param(row).nSelect, select) << "row " << row;
  // The saved keyword "203" reads back as the number 203.
  EXPECT_EQ(loaded.param(kRowResolution).nValue, 203);
}

TEST_F(RcFileTest, SaveFailsWithCode1AndLeavesNoTemporaryFile) {
  settings.tapes().set_current(-1);
  // No directory to create the file in.
  std::string missing = tree.Path("nodir/nvkl6112arc");
  EXPECT_EQ(Save(missing), 1);
  EXPECT_EQ(err, "Error: " + missing + " :cannot open file !!\nReason: No such file or directory\n");
  // Saving does not create the directory it lacks.
  EXPECT_FALSE(tree.Exists("nodir"));

  // A directory in the way: the new contents cannot take its name.
  tree.MakeDir("inf/nvkl6112arc");
  std::string blocked = tree.Path("inf/nvkl6112arc");
  // The target is itself a directory, so the save fails although its parent directory exists and
  // the message gives a different reason.
  EXPECT_EQ(Save(blocked), 1);
  EXPECT_EQ(err, "Error: " + blocked + " :cannot open file !!\nReason: Is a directory\n");
  // The directory still stands under its name with no temporary file beside it, and the next check
  // finds none inside it.
  EXPECT_EQ(tree.List("inf"), std::vector<std::string>{"nvkl6112arc"});
  EXPECT_TRUE(tree.List("inf/nvkl6112arc").empty());
}

}  // namespace
