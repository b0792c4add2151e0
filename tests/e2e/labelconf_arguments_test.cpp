// Program names, model selection and the rules for the argument list.
#include <unistd.h>

#include <algorithm>

#include "labelconf_fixture.h"
#include "models.h"

namespace {

// Every model of the tool, from the model table.
const std::span<const ModelEntry> kModels = ModelsOf(Tool::kLabelConf);

class LabelConfArgumentsTest : public LabelConfTest {
 protected:
  // A model directory whose function file allows nothing and whose
  // settings file holds only a comment: a run with "-copy 0" then writes
  // the initial settings under a header that names the selected model.
  void WriteBareModel(const std::string& name) const {
    // Copies can be set even when the function file allows nothing, which is why "-copy 0" serves
    // as the change.
    tree.Write(name + "/inf/nv" + name + "func", "# nothing allowed\n");
    tree.Write(name + "/inf/nv" + name + "rc", "# no header yet\n");
  }
  std::string SavedRcOf(const std::string& name) const {
    return tree.Read(name + "/inf/nv" + name + "rc");
  }
  // Copies starts at 1 in the initial table, so a 0 in the file proves that the option was applied
  // and not only that the initial settings were written.
  static std::string InitialRcOf(const std::string& name) {
    return ReferenceSettingsWith({{"Copies", "0"}}, name);
  }
};

// The name is reported on standard output as before, and as a failure on
// standard error with the status of an unsupported model.
TEST_F(LabelConfArgumentsTest, ProgramNameWithoutModelCodeIsAFailure) {
  // With the standard files in place, a failure can only come from the name.
  WriteStandardFiles();
  const std::vector<std::vector<std::string>> argLists = {
      {}, {"-P"}, {"-P", "queue1"}, {"-P", "queue1", "-copy", "2"}, {"--helpx"}};
  // "611" is one digit short of the code 6112, and the last name has no digits at all.
  for (const std::string program : {"nvlabelconf_foo", "nvlabelconf_611", "/opt/x/nvlabelconf"}) {
    for (const auto& args : argLists) {
      SCOPED_TRACE(program + " with " + std::to_string(args.size()) + " arguments");
      RunResult result = RunAs(program, args);
      // The name is judged before the arguments: a lone "-P" gives 2 under a valid name, but 8
      // here.
      EXPECT_EQ(result.status, 8);
      EXPECT_EQ(result.out, program + " is invalid.\n\n");
      EXPECT_EQ(result.err, "Error: " + program + ": this model is not supported !!\n" +
                                "The tool runs under a model's name: nvlabelconf_kl6112a\n");
    }
  }
  EXPECT_EQ(tree.Read(RcFile()), CanonicalRc());
}

TEST_F(LabelConfArgumentsTest, StartWithoutAnyProgramNameIsAnInvalidName) {
  WriteStandardFiles();
  // The second argument is the whole argv, program name included, so the tool starts without one.
  // Newer Linux kernels put an empty string in its place; the expected name is empty either way.
  RunResult result = RunProgram(NVLABELCONF_PATH, {}, {{"NV_TAVRIX_ROOT", tree.Root()}});
  EXPECT_EQ(result.status, 8);
  EXPECT_EQ(result.out, " is invalid.\n\n");
  EXPECT_EQ(result.err,
            "Error: : this model is not supported !!\n"
            "The tool runs under a model's name: nvlabelconf_kl6112a\n");
  EXPECT_EQ(tree.Read(RcFile()), CanonicalRc());
}

// --help and --version are answered as the only argument, under any name
// and without reading a file; anywhere else they are ordinary words.
TEST_F(LabelConfArgumentsTest, HelpAndVersionAreAnsweredOnlyAsTheOnlyArgument) {
  // No model files at all.
  for (const std::string program : {"nvlabelconf_kl6112a", "/usr/bin/nvlabelconf"}) {
    SCOPED_TRACE(program);
    RunResult help = RunAs(program, {"--help"});
    EXPECT_EQ(help.status, 0);
    // The name is shown as called, directory included, and need not contain a model code.
    EXPECT_EQ(help.out, LabelConfUsageHeader(program));
    EXPECT_EQ(help.err, "");

    RunResult version = RunAs(program, {"--version"});
    EXPECT_EQ(version.status, 0);
    // "nvlabelconf <major>.<minor>.<patch>"
    const std::string number = version.out.substr(std::min<size_t>(12, version.out.size()));
    // The order of these checks matters. The first two guarantee that number holds at least the
    // line feed, and two dots make it long enough for the index size - 2. In "1.2.3\n" the first
    // character that is neither digit nor dot is the line feed at 5, the last index, and number[4]
    // is the final "3".
    EXPECT_TRUE(version.out.starts_with("nvlabelconf ") && version.out.ends_with("\n") &&
                std::count(number.begin(), number.end(), '.') == 2 &&
                number.find_first_not_of("0123456789.") == number.size() - 1 &&
                number.find("..") == std::string::npos && number[0] != '.' &&
                number[number.size() - 2] != '.')
        << version.out;
    EXPECT_EQ(version.err, "");
  }

  struct OrdinaryCase {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // A lone word or a wrong first word gives 2 without any file. The last two cases start with a
  // proper "-P" pair, in one of them with "--help" as the queue's name, so they get as far as the
  // missing function file and give 1.
  const std::vector<OrdinaryCase> cases = {
      {{"-help"}, 2, "Error: invalid option !!\n"},
      {{"--Help"}, 2, "Error: invalid option !!\n"},
      {{"--version", "x"}, 2, "Error: --version x :invalid option !!\n"},
      {{"-P", "--help"}, 1, MissingFuncErrors()},
      {{"-P", "q", "--help", "1"}, 1, MissingFuncErrors()},
  };
  for (const OrdinaryCase& c : cases) {
    SCOPED_TRACE(c.args[0] + " with " + std::to_string(c.args.size()) + " arguments");
    RunResult result = Run(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
  }
  WriteStandardFiles();
  // Once the files exist, the same words get past reading, and "--help 1" is refused as an unknown
  // pair.
  RunResult pair = Run({"-P", "q", "--help", "1"});
  EXPECT_EQ(pair.status, 2);
  EXPECT_EQ(pair.err, PairError(2, "--help", "1"));
  EXPECT_EQ(tree.Read(RcFile()), CanonicalRc());
}

TEST_F(LabelConfArgumentsTest, EveryModelCodeSelectsItsModelDirectory) {
  // All directories are made before the first run, so a run that picks the wrong model still
  // succeeds and is caught by the contents of its own file.
  for (const ModelEntry& row : kModels) WriteBareModel(row.name);
  for (const ModelEntry& row : kModels) {
    SCOPED_TRACE(row.name);
    // The "x" shows that the code is found inside the name and need not follow the underscore.
    RunResult result = RunAs(std::string("nvlabelconf_x") + row.code, {"-P", "q", "-copy", "0"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(SavedRcOf(row.name), InitialRcOf(row.name));
  }
}

TEST_F(LabelConfArgumentsTest, ModelIsSearchedInTheWholeNameInTableOrder) {
  // name given to the program, model whose files it must use
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/usr/bin/nvlabelconf_mp8274", "mp8274"},
      {"/opt/6112/bin/nvlabelconf", "kl6112a"},
      {"nvlabelconf_8274_6112", "kl6112a"},
      {"nvlabelconf_6012_6182", "kl6182x"},
  };
  // Directories count as part of the name, so "/opt/6112/bin/nvlabelconf" selects kl6112a. In
  // "nvlabelconf_8274_6112" the code 8274 stands first, yet kl6112a wins because the table's order
  // decides, not the position in the name.
  for (const auto& [program, name] : cases) {
    SCOPED_TRACE(program);
    // Written anew for each name, since the round before has saved settings into one of the three.
    WriteBareModel("kl6112a");
    WriteBareModel("mp8274");
    WriteBareModel("kl6182x");
    RunResult result = RunAs(program, {"-P", "q", "-copy", "0"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    for (const char* other : {"kl6112a", "mp8274", "kl6182x"}) {
      EXPECT_EQ(SavedRcOf(other), other == name ? InitialRcOf(other) : "# no header yet\n")
          << other;
    }
  }
}

TEST_F(LabelConfArgumentsTest, SymlinkRunByPathSelectsTheModelInItsName) {
  // Set before the files are written, because the fixture derives their names from it.
  model = "mp8274";
  WriteStandardFiles();
  tree.MakeDir("bin");
  const std::string link = tree.Path("bin/nvlabelconf_mp8274");
  ASSERT_EQ(symlink(NVLABELCONF_PATH, link.c_str()), 0);

  RunResult listing = RunProgram(link, {link, "-P", "q"}, {{"NV_TAVRIX_ROOT", tree.Root()}});
  EXPECT_EQ(listing.status, 0);
  // Compares the listing up to and including its first empty line. If there is none, npos + 2
  // wraps round to 1 and the comparison fails on a single character.
  EXPECT_EQ(listing.out.substr(0, listing.out.find("\n\n") + 2),
            LabelConfListingHeader(link, "q"));
  EXPECT_EQ(listing.err, "");

  // A change through the link must reach the file of the model in the link's name, so listing and
  // saving agree on the model.
  RunResult save =
      RunProgram(link, {link, "-P", "q", "-cutend", "ON"}, {{"NV_TAVRIX_ROOT", tree.Root()}});
  EXPECT_EQ(save.status, 0);
  EXPECT_EQ(save.err, "");
  EXPECT_EQ(tree.Read(RcFile()), CanonicalRc({{"CutAtEnd", "ON"}}));
}

TEST_F(LabelConfArgumentsTest, HeaderWithoutArgumentsShowsTheNameAsCalledAndReadsNothing) {
  // No model files at all: the header needs none.
  RunResult result = RunAs("/usr/bin/nvlabelconf_mp8274", {});
  // No argument at all is a success, while a single unknown word is refused with 2.
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, LabelConfUsageHeader("/usr/bin/nvlabelconf_mp8274"));
  EXPECT_EQ(result.err, "");
}

TEST_F(LabelConfArgumentsTest, WrongFirstWordIsRefusedBeforeAnyFileIsRead) {
  // No model files: a refusal here must come before the function file.
  const std::vector<std::vector<std::string>> cases = {
      {"-p", "queue1"},      {"-Px", "queue1"}, {"P", "queue1"},
      {"-p", "q", "-copy", "2"}, {"-copy", "2", "-P", "q"},
  };
  // "-P" has to come first: "-copy 2 -P q" is refused although both pairs are valid in the other
  // order.
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0]);
    RunResult result = Run(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // The message quotes the first two words only, whatever follows them.
    EXPECT_EQ(result.err, "Error: " + args[0] + " " + args[1] + " :invalid option !!\n");
  }
}

TEST_F(LabelConfArgumentsTest, SingleArgumentIsRefusedWithoutText) {
  // The tree is empty here, so this refusal too comes before any file is read. Even "-P" needs its
  // value.
  for (const std::string word : {"-P", "-copy"}) {
    RunResult result = Run({word});
    EXPECT_EQ(result.status, 2) << word;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error: invalid option !!\n");
  }
}

// An incomplete pair is refused only after both files were read, so a file
// error takes precedence over it.
TEST_F(LabelConfArgumentsTest, IncompletePairIsRefusedAfterBothFilesAreRead) {
  const std::vector<std::vector<std::string>> argLists = {
      {"-P", "q", "-copy"}, {"-P", "q", "-copy", "2", "-cont"}, {"-P", "q", "-rcfile"}};
  // Each round breaks one more thing, starting with what is checked last, so every status shows
  // which check comes before the others: the function file, then the settings file, then the
  // pairs.
  for (const auto& args : argLists) {
    SCOPED_TRACE(std::to_string(args.size() + 1) + " words");

    // Restores both files, which the end of the round before removed.
    WriteStandardFiles();
    RunResult complete = Run(args);
    EXPECT_EQ(complete.status, 2);
    EXPECT_EQ(complete.out, "");
    EXPECT_EQ(complete.err, "Error: invalid option !!\n");
    // In the second list "-copy 2" is complete, yet it is not saved, because the words after it
    // are refused.
    EXPECT_EQ(tree.Read(RcFile()), CanonicalRc());

    // A setting before any header makes the settings file malformed, which gives 5 and hides the
    // incomplete pair.
    WriteRc("Copies=2\n");
    RunResult badRc = Run(args);
    EXPECT_EQ(badRc.status, 5);
    EXPECT_EQ(badRc.err, "Error: invalid printer name at rc-file !!\n");

    ASSERT_EQ(unlink(tree.Path(RcFile()).c_str()), 0);
    RunResult noRc = Run(args);
    EXPECT_EQ(noRc.status, 1);
    // A "-rcfile" without its value does not redirect the run, so the standard settings file is
    // the one named.
    EXPECT_EQ(noRc.err, OpenError(RcFile()));

    // Both files are gone now, and the function file is the one reported, so it is read first.
    ASSERT_EQ(unlink(tree.Path(FuncFile()).c_str()), 0);
    RunResult noFunc = Run(args);
    EXPECT_EQ(noFunc.status, 1);
    EXPECT_EQ(noFunc.out, "");
    EXPECT_EQ(noFunc.err, MissingFuncErrors());
  }
}

TEST_F(LabelConfArgumentsTest, MissingFunctionFileEndsEvenTheListing) {
  tree.MakeDir(InfDir());
  // The settings file is present, so only the function file can be the cause.
  WriteRc(CanonicalRc());
  RunResult result = Run({"-P", "queue1"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  // First a line saying why, then the documented message.
  EXPECT_EQ(result.err, "nvlabelconf_kl6112a: the driver's data for kl6112a is not installed under " +
                            tree.Root() + "\nError: " + tree.Root() +
                            "/kl6112a/inf/nvkl6112afunc :cannot open file !!\n" + Reason(ENOENT));

  // No model directory at all.
  tree.Write("other/keep", "");
  model = "mp8054";
  RunResult noDir = Run({"-P", "queue1", "-copy", "1"});
  EXPECT_EQ(noDir.status, 1);
  EXPECT_EQ(noDir.err, MissingFuncErrors());
  // A failed change must not create the model's directory on its way.
  EXPECT_FALSE(tree.Exists("mp8054"));
}

TEST_F(LabelConfArgumentsTest, OptionsAreMatchedExactlyAgainstTheTable) {
  WriteStandardFiles();
  // Near misses: another letter case, a shortened or lengthened option, the key used in the file
  // instead of the option, and an empty word. "-P" is no option once the queue is given. Language
  // has a row in the settings table but cannot be set from here.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"-xyz", "1"},     {"-P", "x"},        {"-COPY", "2"},   {"Copies", "2"},
      {"-cop", "2"},     {"-copy2", "2"},    {"-rcfile2", "x"}, {"-RCFILE", "x"},
      {"-language", "us"}, {"Language", "us"}, {"", "1"},
  };
  for (const auto& [option, value] : refused) {
    SCOPED_TRACE(option);
    RunResult result = Run({"-P", "q", option, value});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, PairError(2, option, value));
  }
  EXPECT_EQ(tree.Read(RcFile()), CanonicalRc());
  ExpectOnlyModelFiles();
}

TEST_F(LabelConfArgumentsTest, AcceptedPairsAreAppliedInOrderAndSaved) {
  WriteStandardFiles();
  // Copies is given twice to show that the later pair wins: 2 is replaced by 3, and the file gets
  // a single Copies line.
  RunResult result = Run({"-P", "q", "-copy", "2", "-cutend", "ON", "-copy", "3", "-half",
                          "BINARY", "-collate", "ON", "-headwidth", "2", "-cutlabel", "9"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(tree.Read(RcFile()),
            CanonicalRc({{"Copies", "3"}, {"CutAtEnd", "ON"}, {"Halftone", "BINARY"},
                         {"Collate", "ON"}, {"Headwidth", "2"}, {"CutLabel", "9"}}));
  // The save must leave no temporary copy beside the model's files.
  ExpectOnlyModelFiles();
}

// A refused pair ends the run: pairs before it changed only the record in
// memory, the file keeps its bytes.
TEST_F(LabelConfArgumentsTest, RefusedPairLeavesTheFileAsItWas) {
  WriteFunc(kReferenceFunc);
  // The comment and the blanks around "=" would not survive a rewrite, so even saving unchanged
  // settings would show as a difference.
  const std::string stored = "# hand-written\n[kl6112a]\nCopies = 7\n";
  const std::vector<std::vector<std::string>> cases = {
      {"-copy", "2", "-cont", "99"},
      {"-copy", "2", "-compress", "ON"},
      {"-copy", "2", "-nothing", "1"},
      {"-copy", "2", "-media", "Foo"},
  };
  // Runs parallel to cases: codes[i] is the status for the pair in cases[i][2] and cases[i][3]. A
  // value out of range gives 12, while an unknown option and an unknown media name both give 2.
  // The leading "-copy 2" is valid each time and must not reach the file.
  const int codes[] = {12, 11, 2, 2};
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i][2]);
    WriteRc(stored);
    std::vector<std::string> args{"-P", "q"};
    args.insert(args.end(), cases[i].begin(), cases[i].end());
    RunResult result = Run(args);
    EXPECT_EQ(result.status, codes[i]);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, PairError(codes[i], cases[i][2], cases[i][3]));
    EXPECT_EQ(tree.Read(RcFile()), stored);
    // A file replaced by a new copy could have the same bytes but another mode, so the mode is
    // checked as well.
    EXPECT_EQ(tree.Mode(RcFile()), 0644u);
    ExpectOnlyModelFiles();
  }
}

}  // namespace
