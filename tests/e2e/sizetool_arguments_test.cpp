// Program names, model selection, option words and values, and the
// decision between usage text, addition and removal.
#include <algorithm>
#include <cctype>

#include "models.h"
#include "sizetool_fixture.h"

namespace {

using Args = std::vector<std::string>;

// Every model of the tool, from the model table.
const std::span<const ModelEntry> kModels = ModelsOf(Tool::kSizeTool);

class SizeArgumentsTest : public SizeToolTest {
 protected:
  // Nothing was done: no sibling call, no custom tape file, data files
  // as written by WriteStandardFiles.
  void ExpectNothingDone(const Snapshot& before) const {
    EXPECT_EQ(SiblingCalls(), std::vector<Call>{});
    EXPECT_EQ(tree.List(TapeDir()), std::vector<std::string>{});
    ExpectSame(before);
    ExpectNoStrayFiles();
  }
};

TEST_F(SizeArgumentsTest, ProgramNameWithoutModelCodeIsInvalidWhenPairsAreComplete) {
  WriteStandardFiles();
  const Snapshot before = TakeData();
  for (const std::string program : {"nvsizetoollpr_foo", "nvsizetoollpr_611", "/opt/x/nvsizetoollpr"}) {
    for (const Args& args : {Args{}, Args{"-P", "q"}, Args{"-P", "q", "-d", "Other"}}) {
      SCOPED_TRACE(program + " with " + std::to_string(args.size()) + " arguments");
      RunResult result = RunAs(program, args);
      EXPECT_EQ(result.status, 8);
      EXPECT_EQ(result.out, program + " is invalid.\n\n");
      EXPECT_EQ(result.err, "No printer model code in the program name '" + program + "'\n");
    }
  }
  ExpectNothingDone(before);
}

// A word without its value is named; the usage shows the model, or the
// program's own name when its name has none.
TEST_F(SizeArgumentsTest, IncompletePairIsAUsageError) {
  WriteStandardFiles();
  const Snapshot before = TakeData();
  for (const Args& args : {Args{"-P"}, Args{"-h"}, Args{"-P", "q", "-d"},
                           Args{"-P", "q", "-d", "Other", "-w"}, Args{"-P", "q", "two\nlines"}}) {
    SCOPED_TRACE(std::to_string(args.size()) + " arguments");
    std::string last = args.back();
    if (last == "two\nlines") last = "two\\nlines";
    const std::string problem = "Missing value after '" + last + "'";
    ExpectUsageError(Run(args), model, "KL6112A", problem);
    ExpectUsageError(RunAs("/usr/bin/nvsizetoollpr_foo", args), "", "", problem,
                     "nvsizetoollpr_foo");
  }
  ExpectNothingDone(before);
}

// The usage text comes first and the error line last, so that on a small
// terminal the error is what stays on the screen.
TEST_F(SizeArgumentsTest, AUsageErrorEndsWithItsLine) {
  const RunResult merged = RunProgram(
      "/bin/bash", {"bash", "-c", "exec -a nvsizetoollpr_kl6112a \"$0\" -P q -x 1 2>&1",
                    NVSIZETOOLLPR_PATH});
  EXPECT_EQ(merged.status, 2);
  EXPECT_TRUE(merged.out.ends_with(" --help\tthis text\nUnknown option '-x'\n"))
      << merged.out;
}

// Alone on the command line, --help and --version answer whatever the
// program name; anywhere else they are unknown options.
TEST_F(SizeArgumentsTest, HelpAndVersionStandAlone) {
  WriteStandardFiles();
  const Snapshot before = TakeData();
  ExpectUsage(Run({"--help"}), model, "KL6112A");
  ExpectUsage(RunAs("nvsizetoollpr_foo", {"--help"}), "", "", "nvsizetoollpr_foo");
  for (const std::string& program : {Program(), std::string("nvsizetoollpr_foo")}) {
    RunResult version = RunAs(program, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "nvsizetoollpr 1.1.0\n");
    EXPECT_EQ(version.err, "");
  }
  for (const Args& args : {Args{"--help", "1"}, Args{"-P", "q", "--help"}}) {
    ExpectUsageError(Run(args), model, "KL6112A", "'--help' stands alone");
  }
  ExpectUsageError(Run({"-P", "q", "--version", "1"}), model, "KL6112A",
                   "'--version' stands alone");
  ExpectUsageError(Run({"-help", "x"}), model, "KL6112A",
                   "Unknown option '-help' (the usage text is --help, alone)");
  ExpectNothingDone(before);
}

TEST_F(SizeArgumentsTest, ModelComesFromTheFirstCodeOfTheTableInTheProgramName) {
  struct ModelCase {
    std::string program;
    std::string model;
    std::string display;
  };
  std::vector<ModelCase> cases;
  // Every model of the table, by its name and by its code alone.
  for (const ModelEntry& row : kModels) {
    std::string display = row.name;
    std::transform(display.begin(), display.end(), display.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    cases.push_back({std::string("nvsizetoollpr_") + row.name, row.name, display});
    cases.push_back({std::string("/usr/lib/lpd/") + row.code, row.name, display});
  }
  cases.insert(cases.end(), {
      // Two codes: the table's order decides, not the name's.
      {"nvsizetoollpr_8054_6112", "kl6112a", "KL6112A"},
      {"x8264y8274", "mp8274", "MP8274"},
      {"mp7344v-7364", "mp7364vz", "MP7364VZ"},
  });
  for (const ModelCase& c : cases) {
    SCOPED_TRACE(c.program);
    ExpectUsage(RunAs(c.program, {}), c.model, c.display);
  }
}

TEST_F(SizeArgumentsTest, OptionsAreKnownByTheirWordOrTheWordWrittenOut) {
  WriteStandardFiles();
  RunResult result = Run({"-P", "q", "-name", "Tag", "-width", "30", "-height", "30",
                          "-gap", "3", "-top", "3", "-bottom", "3", "-left", "1.5", "-right", "1.5",
                          "-energy", "7", "-st", "-1", "-sd", "2", "-S", "2", "-mark", "2",
                          "-offset", "1"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  const std::vector<Call> calls = SiblingCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (Call{"-P", "q", "-n", "Tag", "-w", "30", "-h", "30", "-l", "1.50", "-t",
                            "3.00", "-r", "1.50", "-b", "3.00", "-g", "3.00", "-S", "2", "-m",
                            "2.00", "-o", "1.00", "-specid", SpecIdOf(calls[0]), "-show", "1"}));
  const std::string tape = tree.Read(TapeFile("Tag"));
  ASSERT_EQ(tape.size(), 132u);
  EXPECT_EQ(tape[6], 7);                          // energy rank
  EXPECT_EQ(tape[126], 2);                        // media type
  EXPECT_EQ(static_cast<uint8_t>(tape[129]), 0xFF);  // -st -1
  EXPECT_EQ(tape[130], 2);                        // -sd 2

  RunResult wide = Run({"-P", "q", "-n", "Wide", "-wide", "40", "-h", "30"});
  EXPECT_EQ(wide.status, 0) << wide.err;
  RunResult deleted = Run({"-P", "q", "-delete", "Wide"});
  EXPECT_EQ(deleted.status, 0) << deleted.err;
  EXPECT_EQ(SiblingCalls().size(), 3u);
}

// A word that only begins with an option's letters is no option: "-type 1"
// once set a 1 mm top margin. It is a usage error that names the option
// the word resembles, and nothing is done.
TEST_F(SizeArgumentsTest, WordsThatMissAnOptionNameTheOptionAndDoNothing) {
  WriteStandardFiles();
  const Snapshot before = TakeData();
  const std::pair<const char*, const char*> misses[] = {
      {"-type", "the media type is -S"},     {"-media", "the media type is -S"},
      {"-rank", "the energy rank is -e"},    {"-length", "the label length is -h"},
      {"-Pqueue", "the printer name is -P"}, {"-wx", "the label width is -w"},
      {"-stx", "the ST value is -st"},       {"-Sx", "the media type is -S"},
      {"-deleted", "the label to delete is -d"}, {"-names", "the new label's name is -n"},
  };
  for (const auto& [word, hint] : misses) {
    SCOPED_TRACE(word);
    ExpectUsageError(Run({"-P", "q", "-n", "Tag", "-w", "30", "-h", "30", word, "1"}), model,
                     "KL6112A", "Unknown option '" + std::string(word) + "' (" + hint + ")");
  }
  ExpectNothingDone(before);
}

TEST_F(SizeArgumentsTest, UnknownOptionWordIsAUsageErrorAndDoesNothing) {
  WriteStandardFiles();
  const Snapshot before = TakeData();
  for (const std::string word : {"-s", "-x", "P", "-", "-N", "-D"}) {
    SCOPED_TRACE(word);
    ExpectUsageError(Run({"-P", "q", "-d", "Other", word, "1"}), model, "KL6112A",
                     "Unknown option '" + word + "'");
  }
  ExpectNothingDone(before);
}

// A long word where an option stands is named: an unknown one as unknown,
// --list and --sync where they do not stand alone after -P <queue> with
// what they need, whatever else the line holds.
TEST_F(SizeArgumentsTest, LongWordsOutOfTheirPlaceSayWhatTheyNeed) {
  WriteStandardFiles();
  const Snapshot before = TakeData();
  const std::string unknown = " (the long options are --list, --sync, --help and --version)";
  const std::pair<Args, std::string> cases[] = {
      {{"--lsit"}, "Unknown option '--lsit'" + unknown},
      {{"-P", "q", "--lsit"}, "Unknown option '--lsit'" + unknown},
      {{"-P", "q", "-d", "Other", "--P", "q"}, "Unknown option '--P'" + unknown},
      {{"--list"}, "'--list' needs the queue: -P <queue> --list"},
      {{"--sync", "q"}, "'--sync' needs the queue: -P <queue> --sync"},
      {{"-n", "X", "-w", "30", "-h", "30", "--sync"}, "'--sync' needs the queue: -P <queue> --sync"},
      {{"-P", "q", "--sync", "--list"}, "'--sync' stands alone after the queue: -P <queue> --sync"},
      {{"-P", "q", "-n", "X", "--list"}, "'--list' stands alone after the queue: -P <queue> --list"},
  };
  for (const auto& [args, problem] : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    ExpectUsageError(Run(args), model, "KL6112A", problem);
  }
  ExpectNothingDone(before);
}

// Each value is checked as it is read; a refused one ends the run with a
// usage error that names the option, before anything is touched.
TEST_F(SizeArgumentsTest, ValuesOutsideTheirRangeAreUsageErrorsAndDoNothing) {
  WriteStandardFiles();
  const Snapshot before = TakeData();
  struct RefusedCase {
    Args args;
    std::string problem;
  };
  const std::vector<RefusedCase> refused = {
      {{"-P", "", "-n", "Tag", "-w", "30", "-h", "30"}, "-P: the value is empty"},
      {{"-P", std::string(2049, 'p'), "-n", "Tag", "-w", "30", "-h", "30"},
       "-P: a printer name has at most 2048 bytes"},
      {{"-P", "q", "-n", "", "-w", "30", "-h", "30"}, "-n: the value is empty"},
      {{"-P", "q", "-n", std::string(33, 'n'), "-w", "30", "-h", "30"},
       "-n: a label name has at most 32 bytes"},
      {{"-P", "q", "-n", std::string(100, 'n'), "-w", "30", "-h", "30"},
       "-n: a label name has at most 32 bytes"},
      {{"-P", "q", "-n", "a/b", "-w", "30", "-h", "30"},
       "-n: a label name cannot hold \"/\" or a line feed"},
      {{"-P", "q", "-n", "two\nlines", "-w", "30", "-h", "30"},
       "-n: a label name cannot hold \"/\" or a line feed"},
      {{"-P", "q", "-d", ""}, "-d: the value is empty"},
      {{"-P", "q", "-d", std::string(100, 'd')}, "-d: a label name has at most 99 bytes"},
      {{"-P", "q", "-n", "Tag", "-w", "0.9", "-h", "30"}, "-w: '0.9' is less than 1 mm"},
      {{"-P", "q", "-n", "Tag", "-w", "wide", "-h", "30"}, "-w: 'wide' is not a number"},
      {{"-P", "q", "-n", "Tag", "-w", "50,5", "-h", "30"}, "-w: '50,5' is not a number"},
      {{"-P", "q", "-n", "Tag", "-w", "12mm", "-h", "30"}, "-w: '12mm' is not a number"},
      {{"-P", "q", "-n", "Tag", "-w", "30", "-h", "1e3"}, "-h: '1e3' is not a number"},
      {{"-P", "q", "-n", "Tag", "-w", "30 ", "-h", "30"}, "-w: '30 ' is not a number"},
      {{"-P", "q", "-n", "Tag", "-w", "30", "-h", "0"}, "-h: '0' is less than 1 mm"},
      {{"-P", "q", "-n", "Tag", "-w", "30", "-h", "-30"}, "-h: '-30' is less than 1 mm"},
      {{"-P", "q", "-n", "Tag", "-w", "4294967326", "-h", "30"},
       "-w: '4294967326' is out of range"},
      {{"-P", "q", "-n", "Tag", "-w", "30", "-h", "30", "-g", "-0.5"}, "-g: '-0.5' is negative"},
      {{"-P", "q", "-n", "Tag", "-w", "30", "-h", "30", "-g", "3\t"}, "-g: '3\\t' is not a number"},
      {{"-P", "q", "-n", "Tag", "-w", "30", "-h", "30", "-t", "-1"}, "-t: '-1' is negative"},
      {{"-P", "q", "-n", "Tag", "-w", "30", "-h", "30", "-b", "-1"}, "-b: '-1' is negative"},
      {{"-P", "q", "-n", "Tag", "-w", "30", "-h", "30", "-l", "-0.1"}, "-l: '-0.1' is negative"},
      {{"-P", "q", "-n", "Tag", "-w", "30", "-h", "30", "-l", "1,5"}, "-l: '1,5' is not a number"},
      {{"-P", "q", "-n", "Tag", "-w", "30", "-h", "30", "-r", "-1"}, "-r: '-1' is negative"},
      {{"-P", "q", "-n", "Tag", "-w", "30", "-h", "30", "-e", "-1"}, "-e: '-1' is negative"},
      {{"-P", "q", "-n", "Tag", "-w", "30", "-h", "30", "-e", "7.5"},
       "-e: '7.5' is not a whole number"},
      {{"-P", "q", "-n", "Tag", "-w", "30", "-h", "30", "-st", "3"}, "-st: '3' gives a byte above 2"},
      {{"-P", "q", "-n", "Tag", "-w", "30", "-h", "30", "-st", "259"},
       "-st: '259' gives a byte above 2"},
      {{"-P", "q", "-n", "Tag", "-w", "30", "-h", "30", "-sd", "127"},
       "-sd: '127' gives a byte above 2"},
      {{"-P", "q", "-n", "Tag", "-w", "30", "-h", "30", "-S", "-1"}, "-S: '-1' is negative"},
      {{"-P", "q", "-n", "Tag", "-w", "30", "-h", "30", "-S", "2", "-m", "-1", "-o", "1"},
       "-m: '-1' is negative"},
      {{"-P", "q", "-n", "Tag", "-w", "30", "-h", "30", "-S", "2", "-m", "1", "-o", "-1"},
       "-o: '-1' is negative"},
      // Later pairs are not looked at: the valid request after it is ignored.
      {{"-P", "q", "-n", "Tag", "-w", "0", "-P", "q", "-n", "Tag", "-w", "30", "-h", "30"},
       "-w: '0' is less than 1 mm"},
  };
  for (const RefusedCase& c : refused) {
    SCOPED_TRACE(::testing::PrintToString(c.args).substr(0, 200));
    ExpectUsageError(Run(c.args), model, "KL6112A", c.problem);
  }
  ExpectNothingDone(before);
}

TEST_F(SizeArgumentsTest, ValuesAtTheEdgesOfTheirRangesAreAccepted) {
  struct AcceptedCase {
    Args args;
    std::string printer;  // as the sibling's one call gets them
    std::string name;
  };
  const std::string longName(32, 'n');
  const std::string longPrinter(2048, 'p');
  const std::vector<AcceptedCase> cases = {
      {{"-P", "q", "-n", longName, "-w", "30", "-h", "30"}, "q", longName},
      {{"-P", longPrinter, "-n", "Tag", "-w", "30", "-h", "30"}, longPrinter, "Tag"},
      {{"-P", "q", "-n", "Tag", "-w", "1", "-h", "30", "-st", "-1", "-sd", "258"}, "q", "Tag"},
      {{"-P", "q", "-n", "Tag", "-w", "30", "-h", "30", "-st", "2", "-sd", "-128", "-e", "0",
        "-g", "0", "-S", "1"},
       "q", "Tag"},
      // Numbers in every form of the C locale: blanks before, a sign, a
      // point with or without digits on either side.
      {{"-P", "q", "-n", "Tag", "-w", " +30.", "-h", "\t30", "-g", ".5", "-l", "-0", "-e", "+7"},
       "q", "Tag"},
      // Tabs, colons and other bytes but "/" and line feed are kept.
      {{"-P", "q", "-n", "A\tB:C \"d\" 'e';", "-w", "30", "-h", "30"}, "q", "A\tB:C \"d\" 'e';"},
  };
  for (const AcceptedCase& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 40));
    ResetStandardFiles();
    RunResult result = Run(c.args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    const std::vector<Call> calls = SiblingCalls();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].size(), 28u);
    EXPECT_EQ(calls[0][1], c.printer);
    EXPECT_EQ(calls[0][3], c.name);
    EXPECT_TRUE(tree.Exists(TapeFile(c.name)));
  }
}

TEST_F(SizeArgumentsTest, LaterPairReplacesTheEarlierValue) {
  WriteStandardFiles();
  RunResult result = Run({"-P", "first", "-n", "Old", "-w", "10", "-h", "90", "-l", "9",
                          "-P", "second", "-n", "Tag", "-w", "30", "-h", "30", "-l", "1"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  const std::vector<Call> calls = SiblingCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (Call{"-P", "second", "-n", "Tag", "-w", "30", "-h", "30", "-l", "1.00",
                            "-t", "0.00", "-r", "0.00", "-b", "0.00", "-g", "0.00", "-S", "0",
                            "-m", "0.00", "-o", "0.00", "-specid", SpecIdOf(calls[0]), "-show",
                            "1"}));
  EXPECT_EQ(tree.List(TapeDir()), std::vector<std::string>{"Tag.bin"});
}

TEST_F(SizeArgumentsTest, IncompleteRequestsAreUsageErrorsAndDoNothing) {
  WriteStandardFiles();
  const Snapshot before = TakeData();
  struct IncompleteCase {
    Args args;
    std::string problem;
  };
  const std::vector<IncompleteCase> incomplete = {
      {{"-n", "Tag", "-w", "30", "-h", "30"}, "-P is required"},
      {{"-P", "q"}, "-n or -d is required"},
      {{"-P", "q", "-w", "30", "-h", "30"}, "-n or -d is required"},
      {{"-P", "q", "-n", "Tag", "-d", "Tag", "-w", "30", "-h", "30"}, "-d and -n cannot be combined"},
      {{"-P", "q", "-d", "Other", "-n", "Other", "-w", "30", "-h", "30"},
       "-d and -n cannot be combined"},
      {{"-P", "q", "-n", "Tag", "-h", "30"}, "-w is required with -n"},
      {{"-P", "q", "-n", "Tag", "-w", "30"}, "-h is required with -n"},
      {{"-P", "q", "-n", "Tag", "-w", "30", "-h", "30", "-S", "2", "-m", "1"},
       "-o is required with -S 2"},
      {{"-P", "q", "-n", "Tag", "-w", "30", "-h", "30", "-S", "2", "-o", "1"},
       "-m is required with -S 2"},
      {{"-P", "q", "-d", "Other", "-S", "2"}, "-m is required with -S 2"},
  };
  for (const IncompleteCase& c : incomplete) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ExpectUsageError(Run(c.args), model, "KL6112A", c.problem);
  }
  // No argument at all asks for the usage text.
  ExpectUsage(Run({}), model, "KL6112A");
  ExpectNothingDone(before);
}

// Marks complete a delete request of media type 2; -t stands for the
// length as far as the decision goes.
TEST_F(SizeArgumentsTest, RequestsThatPassTheDecisionAreCarriedOut) {
  WriteStandardFiles();
  RunResult removal = Run({"-P", "q", "-d", "Nobody", "-S", "2", "-m", "1", "-o", "1"});
  EXPECT_EQ(removal.status, 1);
  EXPECT_EQ(removal.out, "");
  EXPECT_EQ(removal.err, "No custom label named 'Nobody'\n");
  EXPECT_EQ(SiblingCalls(), std::vector<Call>{});

  // Without -h the length is 0 and the minimum length check refuses it.
  RunResult addition = Run({"-P", "q", "-n", "Tag", "-w", "30", "-t", "1"});
  EXPECT_EQ(addition.status, 1);
  EXPECT_EQ(addition.out,
            "  Error: New custom paper failed.\n\n"
            "  Ppaer length(-h) is too small:\n"
            "    The paper minimum length  is 12 mm !!\n");
  EXPECT_EQ(addition.err, FailureLine(true, "Tag", "the length must be at least 12 mm"));
  EXPECT_EQ(SiblingCalls(), std::vector<Call>{});
  EXPECT_EQ(tree.List(TapeDir()), std::vector<std::string>{});
}

}  // namespace
