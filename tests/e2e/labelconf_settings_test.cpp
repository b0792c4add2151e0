// Reading the settings file, writing it back in its fixed form, and the
// choice of file with -rcfile.
#include "labelconf_fixture.h"

#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the labelconf tool on settings files written by hand and checks, text for text, what it
// stores afterwards. A test puts a function file and a settings file into the tree, starts the
// tool, then compares exit status, output and the rewritten file with a canonical text that names
// only the settings differing from the reference. Loading is observed through saving: naming the
// standard file with -rcfile counts as a pair, so the run writes back what it read, while a bare
// "-P q" only lists. Later tests turn to other files chosen with -rcfile and to --show, whose
// output has to recreate the same file.
class LabelConfSettingsTest : public LabelConfTest {
 protected:
  // Rewrites the settings file with no change of its own, so that the
  // written file shows exactly what was loaded.
  RunResult Resave() const { return Run({"-P", "q", "-rcfile", tree.Path(RcFile())}); }

  // A path in the tree whose absolute form has exactly `length` characters.
  std::string PathOfLength(size_t length, char fill) const {
    // What is left for the relative part once the root and the slash after it are taken off.
    // `length` must be greater than the root's size plus one, as the unsigned subtraction would
    // otherwise wrap to a huge number.
    size_t rest = length - tree.Root().size() - 1;
    std::string relative;
    // A single file name may hold at most 255 bytes on Linux, so a longer remainder is broken up
    // by directories of 200 characters and a slash, 201 in all. With 999 left, four rounds give
    // 798, 597, 396 and 195, and the file name gets 195 characters.
    while (rest > 255) {
      relative += std::string(200, 'd') + "/";
      rest -= 201;
    }
    return relative + std::string(rest, fill);
  }
};

// A file without a header or a setting is valid: the run fills in the reference values and writes
// the full fixed form. The unusual mode 0600 shows that the rewritten file takes over the old
// file's permissions instead of getting a default.
TEST_F(LabelConfSettingsTest, CommentOnlyFileIsWrittenInTheFixedFormAndKeepsItsMode) {
  WriteFunc(kReferenceFunc);
  tree.Write(RcFile(), "# nothing stored yet\n\n\t \n", 0600);
  RunResult result = Resave();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(tree.Read(RcFile()), kReferenceSettings);
  EXPECT_EQ(tree.Mode(RcFile()), 0600u);
  ExpectOnlyModelFiles();
}

TEST_F(LabelConfSettingsTest, EveryStoredSettingIsReadBackInAnyOrder) {
  WriteFunc(kReferenceFunc);
  // Values chosen to differ from the reference where the test can tell, so that a setting skipped
  // while loading shows up in the saved file. A name in the reference table that is absent here
  // makes at() throw below, so a new setting has to be added here too.
  const Settings stored = {
      {"Copies", "12"},        {"CutLabel", "3"},        {"CutAtEnd", "ON"},
      {"Trimtape", "ON"},      {"Compress", "ON"},       {"Vladst", "ON"},
      {"Brightness", "-2"},    {"Contrast", "4"},        {"Halftone", "DITHER"},
      {"MirrorPrinting", "ON"}, {"RotatePrinting", "ON"}, {"Peeler", "ON"},
      {"Quality", "QUALITY"},  {"Resolution", "203"},    {"Feed", "7"},
      {"MediaSize", "102x26"}, {"Collate", "ON"},        {"Headwidth", "2"},
  };
  // Reverse table order, with comments between the lines.
  std::string text = "# stored by hand\n[queue one]\n";
  // Walking the table backwards proves that loading goes by name and not by position, while the
  // saved file returns to table order.
  for (auto it = ReferenceSettingValues().rbegin(); it != ReferenceSettingValues().rend(); ++it) {
    text += it->first + "=" + stored.at(it->first) + "\n# next\n";
  }
  WriteRc(text);
  RunResult result = Resave();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  // The header "[queue one]" loses its blank on loading, just as setting lines do, and is written
  // back as "queueone".
  EXPECT_EQ(tree.Read(RcFile()), CanonicalRc(stored, "queueone"));
}

// Loading is far more lenient than the command line: numbers are taken as far as they parse and
// are not checked against a range, and an unknown keyword leaves the reference value in place.
TEST_F(LabelConfSettingsTest, LinesAreReadAfterBlankRemovalAndWithoutChecks) {
  WriteFunc(kReferenceFunc);
  struct LoadCase {
    const char* what;
    std::string body;  // lines after the header
    Settings saved;
  };
  // An empty `saved` means the lines had no effect. 70000 is stored as 4464 because only the low
  // 16 bits stay (70000 - 65536). With carriage returns, "4\r" still parses as 4, but "ON\r" is
  // not the keyword ON, so CutAtEnd keeps its reference value. An empty number becomes 0, whereas
  // an empty keyword changes nothing.
  const std::vector<LoadCase> cases = {
      {"blanks around", "Copies = 3\n", {{"Copies", "3"}}},
      {"blank inside the name", "Cop ies=3\n", {{"Copies", "3"}}},
      {"blanks inside the value", "Media Size = 58 X1\n", {{"MediaSize", "58X1"}}},
      {"tabs", "\tHalftone\t=\tDITHER\n", {{"Halftone", "DITHER"}}},
      {"digits then letters", "Copies=3abc\n", {{"Copies", "3"}}},
      {"letters only", "Copies=abc\n", {{"Copies", "0"}}},
      {"low 16 bits", "Copies=70000\n", {{"Copies", "4464"}}},
      {"no range check", "Brightness=-40\nFeed=500\n", {{"Brightness", "-40"}, {"Feed", "500"}}},
      {"keyword in other case", "CutAtEnd=on\n", {}},
      {"item the model does not allow", "Peeler=ON\nMediaSize=76X1\n",
       {{"Peeler", "ON"}, {"MediaSize", "76X1"}}},
      {"carriage returns", "Copies=4\r\nCutAtEnd=ON\r\n", {{"Copies", "4"}}},
      {"resolution number", "Resolution=300\n", {}},
      {"later line wins", "Copies=2\nCopies=5\n", {{"Copies", "5"}}},
      {"ignored lines", "Language=canada\nUnknown=1\nCopies\n=5\nCopies3\n", {}},
      {"empty value", "Copies=\nCutAtEnd=\n", {{"Copies", "0"}}},
      // The first 1023 characters are one line (a comment), the rest another.
      {"long line in pieces", "#" + std::string(1022, 'x') + "Copies=7\n", {{"Copies", "7"}}},
  };
  // The body goes after a valid header, since a setting ahead of the header would be refused with
  // status 5 before the case itself could be tested.
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteRc("[kl6112a]\n" + c.body);
    RunResult result = Resave();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(tree.Read(RcFile()), CanonicalRc(c.saved));
  }
}

TEST_F(LabelConfSettingsTest, HeaderNamesThePrinterWrittenBack) {
  WriteFunc(kReferenceFunc);
  const std::string name31(31, 'p');
  // The name runs from "[" to the first "]" or, without one, to the end of the line, with blanks
  // and the carriage return dropped; "[a]b]" therefore gives "a". 31 characters is the longest
  // name taken. An entirely empty file falls back to the model's name.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[queue1]\n", "queue1"},
      {"[queue1\n", "queue1"},
      {"[queue1]extra\n", "queue1"},
      {"[a]b]\n", "a"},
      {"[ my printer ]\n", "myprinter"},
      {"[queue1]\r\n", "queue1"},
      {"\n# comment first\n[" + name31 + "]\n", name31},
      {"", "kl6112a"},
  };
  for (const auto& [text, header] : cases) {
    SCOPED_TRACE(text);
    WriteRc(text);
    RunResult result = Resave();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(tree.Read(RcFile()), CanonicalRc({}, header));
  }
}

TEST_F(LabelConfSettingsTest, MisplacedOrBadHeaderIsRefusedWithCode5) {
  WriteFunc(kReferenceFunc);
  // Refused are text or settings ahead of the header, a second header, a name that is empty or
  // becomes empty once blanks are removed, a name of 32 characters, one more than fits, and
  // settings with no header at all. Only a file without such lines may go without a header.
  const std::vector<std::string> cases = {
      "Copies=2\n[kl6112a]\n",       "garbage\n[kl6112a]\n",
      "[kl6112a]\n[other]\n",        "[kl6112a]\nCopies=2\n[other]\n",
      "[\nCopies=2\n",               "[]\nCopies=2\n",
      "[ ]\n",                       "[" + std::string(32, 'p') + "]\n",
      "Copies=2\n",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    WriteRc(text);
    // The listing and the change must fail alike, because both load the file first; the change
    // must not get as far as replacing it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-P", "q"}, std::vector<std::string>{"-P", "q", "-copy", "3"}}) {
      RunResult result = Run(args);
      EXPECT_EQ(result.status, 5);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "Error: invalid printer name at rc-file !!\n");
    }
    EXPECT_EQ(tree.Read(RcFile()), text);
    ExpectOnlyModelFiles();
  }
}

TEST_F(LabelConfSettingsTest, MissingSettingsFileIsNotCreated) {
  WriteFunc(kReferenceFunc);
  RunResult result = Run({"-P", "q", "-copy", "2"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, OpenError(RcFile()));
  // The function file alone is left in the directory, so the failed run created neither a settings
  // file nor a backup or temporary copy.
  EXPECT_EQ(tree.List(InfDir()), std::vector<std::string>{FuncName()});
}

// A stored custom identifier is tied back to its label when the label is
// still in the function file; otherwise it falls back to 102X1, which only
// a run with pairs writes.
TEST_F(LabelConfSettingsTest, StoredCustomMediaIsKeptOrFallsBack) {
  WriteFunc(kReferenceFunc);
  // The file stores a custom label by its identifier, not its name. As the label is in the
  // function file, changing another setting must carry the identifier through unchanged.
  WriteRc(CanonicalRc({{"MediaSize", kShipTagId}}));
  RunResult kept = Run({"-P", "q", "-copy", "2"});
  EXPECT_EQ(kept.status, 0);
  EXPECT_EQ(kept.err, "");
  EXPECT_EQ(tree.Read(RcFile()), CanonicalRc({{"Copies", "2"}, {"MediaSize", kShipTagId}}));

  // The command line checks what loading does not: 76X1 is taken from a settings file as it
  // stands, but as an option it is refused with 11, and the stored media stays.
  RunResult refused = Run({"-P", "q", "-media", "76X1"});
  EXPECT_EQ(refused.status, 11);
  EXPECT_EQ(tree.Read(RcFile()), CanonicalRc({{"Copies", "2"}, {"MediaSize", kShipTagId}}));

  RunResult builtIn = Run({"-P", "q", "-media", "58X1"});
  EXPECT_EQ(builtIn.status, 0);
  EXPECT_EQ(tree.Read(RcFile()), CanonicalRc({{"Copies", "2"}, {"MediaSize", "58X1"}}));

  // None of these ties back to a label: an identifier absent from the function file, a label's
  // name where an identifier belongs, and an identifier in lower-case letters.
  for (const std::string stale : {"NvL083C028A1B2A", "Ship Tag", "nvl083c028a1b2c"}) {
    SCOPED_TRACE(stale);
    const std::string stored = "[kl6112a]\nMediaSize=" + stale + "\n";
    WriteRc(stored);
    // The fallback happens in memory only, so a listing leaves the stale text in the file; the
    // save below is what replaces it with 102X1.
    RunResult listing = Run({"-P", "q"});
    EXPECT_EQ(listing.status, 0);
    EXPECT_EQ(tree.Read(RcFile()), stored);

    RunResult save = Run({"-P", "q", "-copy", "3"});
    EXPECT_EQ(save.status, 0);
    EXPECT_EQ(save.err, "");
    EXPECT_EQ(tree.Read(RcFile()), CanonicalRc({{"Copies", "3"}, {"MediaSize", "102X1"}}));
  }

  // A stale identifier replaced by a label chosen by name.
  WriteRc("[kl6112a]\nMediaSize=NvL083C028A1B2A\n");
  // On the command line the label is given by name, and the file receives its identifier. A stale
  // stored value must not stand in the way of choosing a new one.
  RunResult chosen = Run({"-P", "q", "-media", "LongLabelNames"});
  EXPECT_EQ(chosen.status, 0);
  EXPECT_EQ(tree.Read(RcFile()), CanonicalRc({{"MediaSize", kLongLabelId}}));
  ExpectOnlyModelFiles();
}

TEST_F(LabelConfSettingsTest, RcfileChoosesTheFileReadAndRewritten) {
  WriteStandardFiles();
  const std::string first = tree.Path("elsewhere/first.rc");
  const std::string second = tree.Path("elsewhere/second.rc");
  tree.Write("elsewhere/first.rc", "[one]\nCopies=4\n");
  tree.Write("elsewhere/second.rc", "[two]\nCopies=5\n");

  // Before or after the other pairs.
  RunResult before = Run({"-P", "q", "-rcfile", first, "-cutend", "ON"});
  EXPECT_EQ(before.status, 0);
  EXPECT_EQ(before.err, "");
  EXPECT_EQ(tree.Read("elsewhere/first.rc"),
            CanonicalRc({{"Copies", "4"}, {"CutAtEnd", "ON"}}, "one"));
  // This run starts from what the previous one saved, so CutAtEnd must still be ON next to the new
  // Trimtape, and the header "one" must survive both rewrites.
  RunResult after = Run({"-P", "q", "-trimtape", "ON", "-rcfile", first});
  EXPECT_EQ(after.status, 0);
  EXPECT_EQ(tree.Read("elsewhere/first.rc"),
            CanonicalRc({{"Copies", "4"}, {"CutAtEnd", "ON"}, {"Trimtape", "ON"}}, "one"));
  EXPECT_EQ(tree.Mode("elsewhere/first.rc"), 0644u);

  // The last -rcfile wins.
  const std::string firstBefore = tree.Read("elsewhere/first.rc");
  // The pair -copy 9 stands between the two -rcfile pairs, yet it lands in the second file. The
  // file is thus settled by the whole command line, not by the pairs' order, and the first one is
  // not written at all.
  RunResult twice = Run({"-P", "q", "-rcfile", first, "-copy", "9", "-rcfile", second});
  EXPECT_EQ(twice.status, 0);
  EXPECT_EQ(tree.Read("elsewhere/second.rc"), CanonicalRc({{"Copies", "9"}}, "two"));
  EXPECT_EQ(tree.Read("elsewhere/first.rc"), firstBefore);

  // With -rcfile the model's own settings file is neither changed nor used as a second target.
  EXPECT_EQ(tree.Read(RcFile()), CanonicalRc());
  ExpectOnlyModelFiles();
  EXPECT_EQ(tree.List("elsewhere"), (std::vector<std::string>{"first.rc", "second.rc"}));
}

TEST_F(LabelConfSettingsTest, MissingRcfileIsReportedByItsPath) {
  WriteStandardFiles();
  tree.MakeDir("elsewhere");
  const std::string missing = tree.Path("elsewhere/none.rc");
  // The place of -rcfile makes no difference to the failure. The tool does not fall back to the
  // model's own file, nor does it create the missing one.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-P", "q", "-rcfile", missing},
        std::vector<std::string>{"-P", "q", "-copy", "2", "-rcfile", missing}}) {
    RunResult result = Run(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error: " + missing + " :cannot open file !!\n" + Reason(ENOENT));
  }
  EXPECT_EQ(tree.List("elsewhere"), std::vector<std::string>{});
  EXPECT_EQ(tree.Read(RcFile()), CanonicalRc());
  ExpectOnlyModelFiles();
}

// The backup name (path and ".old") must fit the 1024-character buffers,
// so a path of 1020 characters is the longest taken.
TEST_F(LabelConfSettingsTest, RcfilePathOfAtMost1020CharactersIsTaken) {
  WriteStandardFiles();
  const std::string longest = PathOfLength(1020, 'a');
  const std::string tooLong = PathOfLength(1021, 'b');
  tree.Write(longest, "[long]\n");
  tree.Write(tooLong, "[long]\n");
  // The limit is tested to the character, so the lengths are checked before the runs; a wrong path
  // length would make the results below meaningless.
  ASSERT_EQ(tree.Path(longest).size(), 1020u);
  ASSERT_EQ(tree.Path(tooLong).size(), 1021u);

  RunResult taken = Run({"-P", "q", "-rcfile", tree.Path(longest), "-copy", "2"});
  EXPECT_EQ(taken.status, 0);
  EXPECT_EQ(taken.err, "");
  EXPECT_EQ(tree.Read(longest), CanonicalRc({{"Copies", "2"}}, "long"));

  // One character more is refused as a bad pair with status 2, before the file is touched. The
  // message quotes at most 1024 characters of the pair: "-rcfile " and the path make 8 + 1021 =
  // 1029, so the path's last five characters are missing from it.
  RunResult refused = Run({"-P", "q", "-rcfile", tree.Path(tooLong), "-copy", "2"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "Error: " + ("-rcfile " + tree.Path(tooLong)).substr(0, 1024) + " :invalid option !!\n");
  EXPECT_EQ(tree.Read(tooLong), "[long]\n");

  // The listing of the directory shows that the save at the longest length removed its backup,
  // whose name is the one that fills the limit.
  const std::string dir = longest.substr(0, longest.rfind('/'));
  EXPECT_EQ(tree.List(dir), (std::vector<std::string>{longest.substr(dir.size() + 1),
                                                      tooLong.substr(dir.size() + 1)}));
}

}  // namespace

namespace {

// --show prints what is stored as the options that set it, one per line in
// the table's order.
TEST_F(LabelConfSettingsTest, ShowPrintsTheStoredSettingsAsTheCommandLineThatSetsThem) {
  WriteStandardFiles();
  // Only some settings are changed here; the others must be printed too, with their stored values,
  // as "-reso 203" below shows.
  ASSERT_EQ(Run({"-P", "q", "-copy", "7", "-cutend", "ON", "-brit", "-3", "-half", "DITHER",
                 "-feed", "4", "-media", "Ship Tag", "-headwidth", "2"})
                .status,
            0);
  const std::string saved = tree.Read(RcFile());

  RunResult shown = Run({"-P", "q", "--show"});
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.err, "");
  std::vector<std::string> options;
  std::istringstream lines(shown.out);
  for (std::string line; std::getline(lines, line);) {
    // The first blank ends the option; the value after it may hold blanks of its own, as 'Ship
    // Tag' does.
    const size_t blank = line.find(' ');
    ASSERT_NE(blank, std::string::npos) << line;
    options.push_back(line.substr(0, blank));
  }
  EXPECT_EQ(options, (std::vector<std::string>{
                         "-copy", "-cutlabel", "-cutend", "-trimtape", "-compress", "-vladst",
                         "-brit", "-cont", "-half", "-mirro", "-rotate", "-peeler", "-quality",
                         "-reso", "-feed", "-media", "-collate", "-headwidth"}));
  // The media is shown by its label's name although the file holds the identifier, because the
  // name is what -media accepts.
  for (const char* line : {"-copy 7\n", "-cutend ON\n", "-brit -3\n", "-half DITHER\n",
                           "-reso 203\n", "-feed 4\n", "-media 'Ship Tag'\n", "-headwidth 2\n"}) {
    EXPECT_NE(shown.out.find(line), std::string::npos) << line;
  }
  // Reading changes nothing.
  EXPECT_EQ(tree.Read(RcFile()), saved);
  ExpectOnlyModelFiles();
}

// A value that holds blanks, quotes or "$" is shown quoted for the shell:
// the lines fed back through eval or xargs write the same file byte for
// byte.
TEST_F(LabelConfSettingsTest, ShowFeedsBackThroughTheShellAndXargs) {
  // Each name is paired with the form expected in the output. Inside single quotes the shell
  // leaves "$", backquotes and backslashes alone; a single quote itself has to close the quoting,
  // appear as \' and open it again. A name without special characters stays unquoted.
  const std::pair<std::string, std::string> names[] = {
      {"Ship Tag", "'Ship Tag'"},
      {"It's $HOME", "'It'\\''s $HOME'"},
      {"Say \"hi\" `x` \\ *", "'Say \"hi\" `x` \\ *'"},
      {"Plain-62mm", "Plain-62mm"},
  };
  // The added labels need a correct length in their identifiers: "It's $HOME" has 10 characters,
  // hence 0A, and the name with the quotes and backquotes has 16, hence 10.
  std::string func = kReferenceFunc;
  // The identifier's first two hex digits are the name's length.
  func += "NvL0A3C028A1B2D/It's $HOME\nNvL103C028A1B2E/Say \"hi\" `x` \\ *\n"
          "NvL0A3C028A1B2F/Plain-62mm\n";
  const std::map<std::string, std::string> env = {{"NV_TAVRIX_ROOT", tree.Root()},
                                                  {"NVLABELCONF", NVLABELCONF_PATH}};
  // exec -a gives the program a name that carries the model, whatever the built file is called.
  const std::string program = "exec -a nvlabelconf_kl6112a \"$NVLABELCONF\"";
  // Both ways undo the quoting exactly once. For eval, tr turns the line ends into blanks, as they
  // would otherwise split the options into separate commands. xargs parses the quotes itself and
  // appends the words after "-P q"; the "x" only fills $0, which "$@" leaves out.
  const std::pair<const char*, std::string> feeds[] = {
      {"eval", "eval \"" + program + " -P q $(tr '\\n' ' ' < shown)\""},
      {"xargs", "xargs -a shown bash -c '" + program + " \"$@\"' x -P q"},
  };
  for (const auto& [name, quoted] : names) {
    SCOPED_TRACE(name);
    WriteFunc(func);
    WriteRc(CanonicalRc());
    ASSERT_EQ(Run({"-P", "q", "-copy", "3", "-media", name}).status, 0);
    const std::string saved = tree.Read(RcFile());
    RunResult shown = Run({"-P", "q", "--show"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("\n-media " + quoted + "\n"), std::string::npos) << shown.out;
    tree.Write("shown", shown.out);
    for (const auto& [how, command] : feeds) {
      SCOPED_TRACE(how);
      // Back to the reference values, so that the comparison can succeed only if the fed options
      // set the copies and the media again.
      WriteRc(CanonicalRc());
      // The commands name the file "shown" without a path, so the shell first has to change to the
      // tree's root, where it was written.
      RunResult fed = RunProgram("/bin/bash", {"bash", "-c", "cd " + tree.Root() + " && " + command},
                                 env);
      EXPECT_EQ(fed.status, 0) << fed.err;
      EXPECT_EQ(tree.Read(RcFile()), saved);
    }
  }
}

// --show reads the files as a listing does, and fails as it does.
TEST_F(LabelConfSettingsTest, ShowFailsAsTheListingDoesWhenAFileIsMissing) {
  WriteStandardFiles();
  ASSERT_EQ(unlink(tree.Path(RcFile()).c_str()), 0);
  RunResult noRc = Run({"-P", "q", "--show"});
  EXPECT_EQ(noRc.status, 1);
  EXPECT_EQ(noRc.out, "");
  EXPECT_EQ(noRc.err, OpenError(RcFile()));
  // Now both files are gone, and the expected message is the one for the function file: its
  // absence is reported ahead of the settings file's.
  ASSERT_EQ(unlink(tree.Path(FuncFile()).c_str()), 0);
  RunResult noFunc = Run({"-P", "q", "--show"});
  EXPECT_EQ(noFunc.status, 1);
  EXPECT_EQ(noFunc.err, MissingFuncErrors());
  // Anywhere else on the line it is no word of its own.
  WriteStandardFiles();
  // Followed by another word, --show is read as the option of a pair, and as no such option exists
  // the pair is refused with status 2.
  EXPECT_EQ(Run({"-P", "q", "--show", "1"}).err, PairError(2, "--show", "1"));
}

}  // namespace
