// What the function file allows, the custom labels it holds, and the
// listing that shows them.
#include "labelconf_fixture.h"

namespace {

using LabelConfFuncFileTest = LabelConfTest;

// One option pair and its expected outcome. The status doubles as the refusal code handed to
// PairError, with 0 for an accepted pair.
struct PairCase {
  std::string option;
  std::string value;
  int status;
  // Also empty for an accepted value that the reference file already holds, such as -copy 1: the
  // file must then read as the plain reference, just as after a refusal.
  LabelConfTest::Settings saved;  // changes in the written file when accepted
};

TEST_F(LabelConfFuncFileTest, ListingShowsAllItemsRangesAndCustomLabels) {
  WriteStandardFiles();
  // Stored values do not show in the listing, and the listing writes nothing.
  const std::string stored = "[printer9]\nCopies=5\nBrightness=3\nMediaSize=NvL083C028A1B2C\n";
  // This replaces the settings WriteStandardFiles just wrote. It has another printer in its header
  // and only three items, so a listing that saved anything in the canonical form would show up in
  // the comparison with `stored` below.
  WriteRc(stored);
  RunResult result = Run({"-P", "queue1"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  // Label names are padded to nine columns before " : ". Ship Tag has eight characters and so
  // shows two blanks before the colon, while LongLabelNames, with fourteen, runs past the column
  // and keeps the single blank.
  EXPECT_EQ(result.out,
            LabelConfListing("nvlabelconf_kl6112a", "queue1",
                             {.brightness = "-5 ~ 5", .contrast = "-5 ~ 5", .feed = "0 ~ 10"},
                             "   Ship Tag  : Ship Tag\n"
                             "   LongLabelNames : LongLabelNames\n"));
  EXPECT_EQ(tree.Read(RcFile()), stored);
  ExpectOnlyModelFiles();
}

TEST_F(LabelConfFuncFileTest, ListingWithoutSectionShowsEmptyRangesAndNoCustomLabels) {
  // The line has a valid range but stands under no [SelectionItem] header, so it must not count:
  // the listing shows 0 ~ 0 for brightness, not -5 ~ 5.
  WriteFunc("Brightness={\"-5~5\"}\n");
  WriteRc(CanonicalRc());
  RunResult result = Run({"-P", "q"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  // Each block covers neighbouring lines, so a match also shows that nothing is printed between
  // them. The last one runs from the 102x152 size straight to -rcfile, which leaves no room for a
  // custom label.
  for (const char* block :
       {" -brit  : Brightness\n   (0 ~ 0) :   numerical value\n -cont  : Contrast\n",
        " -feed  : Feed\n   (0 ~ 0) :   numerical value\n -media : MediaSize\n",
        "   102x152   : 102mm x 152mm\n -rcfile \n   The rc file full path\n"}) {
    EXPECT_NE(result.out.find(block), std::string::npos) << block;
  }
  // The search above would accept text after the last block; this pins the end of the output.
  EXPECT_TRUE(result.out.ends_with("   The rc file full path\n"));
}

// Every option of the table checked against the standard function file:
// allowed items and in-range numbers are saved, the rest refused with the
// code of the refusal.
TEST_F(LabelConfFuncFileTest, OptionValuesAreHeldAgainstTheFunctionFile) {
  // Code 2 is for a word the option does not know, 11 for a known one the function file does not
  // allow, and 12 for a number that is malformed or out of range. Accepted numbers are saved by
  // value, not as typed: +2 and 0002 both become 2. The large numbers would pass if cut to 32
  // bits: 4294967298 is 2^32 + 2 and would become 2, 4294967296 would become 0, and -4294967291
  // would become 5, all within their ranges.
  const std::vector<PairCase> cases = {
      {"-cutend", "ON", 0, {{"CutAtEnd", "ON"}}},
      {"-cutend", "on", 2, {}},
      {"-trimtape", "ON", 0, {{"Trimtape", "ON"}}},
      {"-compress", "OFF", 0, {}},
      {"-compress", "ON", 11, {}},
      {"-vladst", "ON", 0, {{"Vladst", "ON"}}},
      {"-half", "DITHER", 0, {{"Halftone", "DITHER"}}},
      {"-half", "Dither", 2, {}},
      {"-mirro", "ON", 0, {{"MirrorPrinting", "ON"}}},
      {"-rotate", "ON", 0, {{"RotatePrinting", "ON"}}},
      {"-peeler", "ON", 11, {}},
      {"-quality", "QUALITY", 0, {{"Quality", "QUALITY"}}},
      {"-collate", "ON", 0, {{"Collate", "ON"}}},
      {"-media", "58X1", 0, {{"MediaSize", "58X1"}}},
      {"-media", "102x152", 0, {{"MediaSize", "102x152"}}},
      {"-media", "76X1", 11, {}},
      {"-media", "58x1", 2, {}},
      {"-copy", "1", 0, {}},
      {"-copy", "99", 0, {{"Copies", "99"}}},
      {"-copy", "0", 12, {}},
      {"-copy", "100", 12, {}},
      {"-copy", "-1", 12, {}},
      // A number is an optional sign and digits, nothing else, and is
      // never taken for the number its first characters or low bits make.
      {"-copy", "+2", 0, {{"Copies", "2"}}},
      {"-copy", "0002", 0, {{"Copies", "2"}}},
      {"-copy", "3abc", 12, {}},
      {"-copy", "2x", 12, {}},
      {"-copy", "2.5", 12, {}},
      {"-copy", "two", 12, {}},
      {"-copy", "", 12, {}},
      {"-copy", " 2", 12, {}},
      {"-copy", "2 ", 12, {}},
      {"-copy", "+", 12, {}},
      {"-copy", "0x2", 12, {}},
      {"-copy", "4294967298", 12, {}},
      {"-brit", "abc", 12, {}},
      {"-brit", "-", 12, {}},
      {"-brit", "-0", 0, {}},
      {"-brit", "4294967296", 12, {}},
      {"-brit", "-4294967291", 12, {}},
      {"-cutlabel", "9", 0, {{"CutLabel", "9"}}},
      {"-cutlabel", "10", 12, {}},
      {"-brit", "-5", 0, {{"Brightness", "-5"}}},
      {"-brit", "-6", 12, {}},
      {"-cont", "5", 0, {{"Contrast", "5"}}},
      {"-cont", "-5", 0, {{"Contrast", "-5"}}},
      {"-cont", "6", 12, {}},
      {"-feed", "10", 0, {{"Feed", "10"}}},
      {"-feed", "11", 12, {}},
      {"-headwidth", "2", 0, {{"Headwidth", "2"}}},
      {"-headwidth", "0", 12, {}},
      {"-reso", "203", 0, {}},
      {"-reso", "300", 12, {}},
      {"-reso", "Normal", 12, {}},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.option + " " + c.value);
    // Both files are written anew for each pair, so a value saved by one case cannot carry over
    // into the next comparison.
    WriteStandardFiles();
    RunResult result = Run({"-P", "q", c.option, c.value});
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, PairError(c.status, c.option, c.value));
    // For a refused pair `saved` is empty, so this line also checks that the refusal left the
    // settings as they were.
    EXPECT_EQ(tree.Read(RcFile()), CanonicalRc(c.saved));
    ExpectOnlyModelFiles();
  }
}

// Resolution is held as a number: without a range line only 0 passes, and
// whatever passes, the file keeps the keyword of its one item.
TEST_F(LabelConfFuncFileTest, ResolutionIsANumberButIsWrittenAsItsKeyword) {
  // A bare item is no range, so the range stays 0 ~ 0 and 203 is refused although the list names
  // it. The code is 12, that of a number, and not the 11 of a selection.
  WriteFunc("[SelectionItem]\nResolution={203}\n");
  WriteRc(CanonicalRc());
  RunResult refused = Run({"-P", "q", "-reso", "203"});
  EXPECT_EQ(refused.status, 12);
  EXPECT_EQ(refused.err, "Error: -reso 203 :out of setting range !!\n");

  // Only the function file is replaced: the refused run must have left the settings in their
  // canonical form.
  WriteFunc("[SelectionItem]\nResolution={\"100~400\"}\n");
  RunResult accepted = Run({"-P", "q", "-reso", "300"});
  EXPECT_EQ(accepted.status, 0);
  EXPECT_EQ(accepted.err, "");
  // The given 300 leaves no trace in the file, which equals the reference.
  EXPECT_EQ(tree.Read(RcFile()), CanonicalRc());
}

// One function file text and the pairs tried against it. Where a case has both accepted and
// refused pairs, they show together which part of the text was taken and which was passed over.
struct GrammarCase {
  const char* what;
  std::string func;
  std::vector<PairCase> runs;  // each on a fresh settings file
};

// How the function file's lines open and close the section and give items
// and ranges.
TEST_F(LabelConfFuncFileTest, FunctionFileGrammar) {
  // Items add up over lines and sections, while a later valid range replaces the earlier one. A
  // reversed range is put in order, so 9~2 allows 2 to 9. The outcomes for broken lists fit a
  // split at commas up to the last closing brace: in {OFF,ON without a brace, OFF is ended by its
  // comma and counts but ON does not; in {ON},OFF} the first piece is "ON}", which matches no
  // keyword, and OFF counts. A range needs both quotes but not the closing brace. Blanks and tabs
  // are ignored, but a carriage return after the header spoils it.
  const std::vector<GrammarCase> cases = {
      {"no section: nothing allowed, every range 0 to 0",
       "CutAtEnd={OFF,ON}\nCopies={\"1~5\"}\n",
       {{"-cutend", "ON", 11, {}}, {"-cutend", "OFF", 11, {}}, {"-copy", "0", 0, {{"Copies", "0"}}},
        {"-copy", "1", 12, {}}}},
      {"blanks and tabs anywhere",
       "[ Selection Item ]\n\tCut At End = { OFF , ON }\nCopies = { \" 1 ~ 5 \" }\n",
       {{"-cutend", "ON", 0, {{"CutAtEnd", "ON"}}}, {"-copy", "5", 0, {{"Copies", "5"}}}}},
      {"header with trailing text", "[SelectionItem]x\nCutAtEnd={ON}\n",
       {{"-cutend", "ON", 11, {}}}},
      {"header in other letter case", "[selectionitem]\nCutAtEnd={ON}\n",
       {{"-cutend", "ON", 11, {}}}},
      {"header ended by a carriage return", "[SelectionItem]\r\nCutAtEnd={ON}\n",
       {{"-cutend", "ON", 11, {}}}},
      {"line before the header", "CutAtEnd={ON}\n[SelectionItem]\nTrimtape={ON}\n",
       {{"-cutend", "ON", 11, {}}, {"-trimtape", "ON", 0, {{"Trimtape", "ON"}}}}},
      {"another header closes the section",
       "[SelectionItem]\nTrimtape={ON}\n[CustomTape]\nCutAtEnd={ON}\n",
       {{"-cutend", "ON", 11, {}}, {"-trimtape", "ON", 0, {{"Trimtape", "ON"}}}}},
      {"comments and empty lines keep it open",
       "[SelectionItem]\n# a comment\n\n   \nCutAtEnd={ON}\n",
       {{"-cutend", "ON", 0, {{"CutAtEnd", "ON"}}}}},
      {"a second section and a second line add up",
       "[SelectionItem]\nCutAtEnd={OFF}\nMediaSize={58X1}\n[Other]\nCutAtEnd={ON}\n"
       "[SelectionItem]\nMediaSize={76X1}\n",
       {{"-cutend", "ON", 11, {}}, {"-cutend", "OFF", 0, {}},
        {"-media", "58X1", 0, {{"MediaSize", "58X1"}}},
        {"-media", "76X1", 0, {{"MediaSize", "76X1"}}}}},
      {"keyword in other letter case marks nothing", "[SelectionItem]\nMediaSize={50x1,58X1}\n",
       {{"-media", "50X1", 11, {}}, {"-media", "58X1", 0, {{"MediaSize", "58X1"}}}}},
      {"list without closing brace", "[SelectionItem]\nCutAtEnd={OFF,ON\n",
       {{"-cutend", "OFF", 0, {}}, {"-cutend", "ON", 11, {}}}},
      {"comma after the closing brace", "[SelectionItem]\nCutAtEnd={ON},OFF}\n",
       {{"-cutend", "ON", 11, {}}, {"-cutend", "OFF", 0, {}}}},
      {"list without opening brace", "[SelectionItem]\nCutAtEnd=ON\n",
       {{"-cutend", "ON", 11, {}}}},
      {"range larger first", "[SelectionItem]\nCopies={\"9~2\"}\n",
       {{"-copy", "2", 0, {{"Copies", "2"}}}, {"-copy", "9", 0, {{"Copies", "9"}}},
        {"-copy", "1", 12, {}}, {"-copy", "10", 12, {}}}},
      {"last range line wins", "[SelectionItem]\nCopies={\"1~5\"}\nCopies={\"10~20\"}\n",
       {{"-copy", "3", 12, {}}, {"-copy", "20", 0, {{"Copies", "20"}}}}},
      {"malformed range lines keep the earlier range",
       "[SelectionItem]\nCopies={\"1~5\"}\nCopies={1~9\"}\nCopies={\"1-9\"}\nCopies={\"1~9}\n"
       "Copies=\"1~9\"\n",
       {{"-copy", "5", 0, {{"Copies", "5"}}}, {"-copy", "6", 12, {}}}},
      {"range without closing brace", "[SelectionItem]\nFeed={\"-3~3\"\n",
       {{"-feed", "-3", 0, {{"Feed", "-3"}}}, {"-feed", "4", 12, {}}}},
      {"range on a selection, items on a number",
       "[SelectionItem]\nCutAtEnd={\"0~1\"}\nCopies={1,2}\n",
       {{"-cutend", "ON", 11, {}}, {"-copy", "1", 12, {}}}},
      {"Language and unknown names are passed over",
       "[SelectionItem]\nLanguage={us}\nCutatend={ON}\nCutAtEnd\nCutAtEnd={ON}\n",
       {{"-cutend", "ON", 0, {{"CutAtEnd", "ON"}}}}},
  };
  for (const GrammarCase& c : cases) {
    WriteFunc(c.func);
    for (const PairCase& run : c.runs) {
      SCOPED_TRACE(std::string(c.what) + ": " + run.option + " " + run.value);
      // The function file serves all runs of its case, but the settings must start fresh. In the
      // "9~2" case the refused -copy 1 would otherwise find the 9 saved by the run before it and
      // fail the comparison.
      WriteRc(CanonicalRc());
      RunResult result = Run({"-P", "q", run.option, run.value});
      EXPECT_EQ(result.status, run.status);
      EXPECT_EQ(result.err, PairError(run.status, run.option, run.value));
      EXPECT_EQ(tree.Read(RcFile()), CanonicalRc(run.saved));
    }
  }
}

// A custom label is chosen by its name and stored by its identifier.
TEST_F(LabelConfFuncFileTest, CustomLabelNameIsSavedAsItsIdentifier) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Ship Tag", kShipTagId}, {"LongLabelNames", kLongLabelId}};
  for (const auto& [name, id] : cases) {
    SCOPED_TRACE(name);
    WriteStandardFiles();
    RunResult result = Run({"-P", "q", "-media", name});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(tree.Read(RcFile()), CanonicalRc({{"MediaSize", id}}));
  }
  // The name is matched whole: no blank-free or other-case spelling.
  for (const std::string name : {"ShipTag", "ship tag", "Ship", "NvL083C028A1B2C"}) {
    // Even a text in the form of an identifier is refused, so the form kept in the settings file
    // is not accepted as an option value. The code is 2, as for any unknown word, and not 11.
    WriteStandardFiles();
    RunResult result = Run({"-P", "q", "-media", name});
    EXPECT_EQ(result.status, 2) << name;
    EXPECT_EQ(result.err, PairError(2, "-media", name));
    EXPECT_EQ(tree.Read(RcFile()), CanonicalRc());
  }
}

// Which lines of the function file yield a custom label: a label that was
// collected can be chosen by name, one that was not is refused with code 2.
TEST_F(LabelConfFuncFileTest, CustomLabelEntriesAreCollectedFromAnyLine) {
  // These names lie on both sides of the longest one collected: 32 characters, hexadecimal 20 in
  // the identifier, are still taken, and 33, hexadecimal 21, are not.
  const std::string name33(33, 'n');
  const std::string name32(32, 'm');
  // `name` is what the run asks for, which need not be the whole text after the slash in `func`:
  // the same entry is tried by its cut name and by its full one.
  struct EntryCase {
    const char* what;
    std::string func;
    std::string name;
    std::string id;  // empty: not collected
  };
  // The two digits after NvL give the name's length in hexadecimal, in either letter case. With
  // 07, seven characters are taken after the slash, so MyLabelAndMore yields MyLabel and the full
  // text is unknown. With 0A up to ten are taken, so Abc simply ends with its line. Blanks and
  // tabs belong to the name and count: "A b\tc  d" has eight characters and needs 08. An entry
  // needs the full 15-character identifier and a slash right after it, but no particular section.
  const std::vector<EntryCase> cases = {
      {"entry in a comment", "# NvL073C028A1B2C/MyLabel\n", "MyLabel", "NvL073C028A1B2C"},
      {"entry in the selection section", "[SelectionItem]\nNvL073C028A1B2C/MyLabel\n", "MyLabel",
       "NvL073C028A1B2C"},
      {"text before the entry and after the name",
       "[CustomTape]\nxx NvL073C028A1B2C/MyLabelAndMore\n", "MyLabel", "NvL073C028A1B2C"},
      {"the name is cut to its length", "[CustomTape]\nNvL073C028A1B2C/MyLabelAndMore\n",
       "MyLabelAndMore", ""},
      {"name shorter than its length", "[CustomTape]\nNvL0A3C028A1B2C/Abc\n", "Abc",
       "NvL0A3C028A1B2C"},
      {"name with blanks and a tab", "[CustomTape]\nNvL083C028A1B2F/A b\tc  d\n", "A b\tc  d",
       "NvL083C028A1B2F"},
      {"lower-case length digits", "[CustomTape]\nNvL0a3C028A1B2C/TenLetters\n", "TenLetters",
       "NvL0a3C028A1B2C"},
      {"no slash after the identifier", "[CustomTape]\nNvL073C028A1B2C:MyLabel\n", "MyLabel", ""},
      {"identifier too short", "[CustomTape]\nNvL073C028A1B/MyLabel\n", "MyLabel", ""},
      {"name of 32 characters", "[CustomTape]\nNvL203C028A1B2C/" + name32 + "\n", name32,
       "NvL203C028A1B2C"},
      {"name of 33 characters", "[CustomTape]\nNvL213C028A1B2C/" + name33 + "\n", name33, ""},
      {"same name twice: the upper entry counts",
       "[CustomTape]\nNvL073C028A1B2E/MyLabel\nNvL073C028A1B2C/MyLabel\n", "MyLabel",
       "NvL073C028A1B2E"},
      {"same identifier twice: the lower entry is left out",
       "[CustomTape]\nNvL073C028A1B2C/MyLabel\nNvL073C028A1B2C/Another\n", "Another", ""},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFunc(c.func);
    WriteRc(CanonicalRc());
    RunResult result = Run({"-P", "q", "-media", c.name});
    // Code 2 tells that the name is unknown; a label that was collected but not allowed would be
    // expected to give another code.
    if (c.id.empty()) {
      EXPECT_EQ(result.status, 2);
      EXPECT_EQ(result.err, PairError(2, "-media", c.name));
      EXPECT_EQ(tree.Read(RcFile()), CanonicalRc());
    } else {
      // None of these function files names the label in a MediaSize list: being collected is
      // enough to make it a permitted value.
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(tree.Read(RcFile()), CanonicalRc({{"MediaSize", c.id}}));
    }
  }
}

// Four entries give two lines. The entry in the comment is listed like the others, the second Abc
// is left out although its identifier differs, and the one with a colon in place of the slash is
// not collected.
TEST_F(LabelConfFuncFileTest, ListingShowsCollectedLabelsInFileOrder) {
  WriteFunc("[CustomTape]\nNvL033C028A1B2C/Abc\n# NvL033C028A1B2D/Old\nNvL033C028A1B2E/Abc\n"
            "NvL033C028A1B2F:Bad\n");
  WriteRc(CanonicalRc());
  RunResult result = Run({"-P", "q"});
  EXPECT_EQ(result.status, 0);
  // The expected end starts at the 102x152 line, so a label printed before Abc, a repeated Abc or
  // a line for Bad would break the match.
  const std::string tail =
      "   102x152   : 102mm x 152mm\n"
      "   Abc       : Abc\n"
      "   Old       : Old\n"
      " -rcfile \n"
      "   The rc file full path\n";
  // This must stop the test, not just record a failure: with a shorter output the unsigned
  // subtraction below would wrap round to a huge position, and substr would throw.
  ASSERT_GE(result.out.size(), tail.size());
  EXPECT_EQ(result.out.substr(result.out.size() - tail.size()), tail);
}

}  // namespace
