// What the settings tool and the paper size tool promise alike, each case
// run with either tool against the same model: a failed write keeps every
// file, copies killed runs left go with the next change, output that is
// lost is a failure, and a run waits for the model's lock.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "lock_watch.h"
#include "sizetool_fixture.h"

namespace {

struct Tool {
  const char* name;  // the program, run as <name>_<model>
  const char* path;
};
const Tool kSettingsTool{"nvlabelconf", NVLABELCONF_PATH};
const Tool kPaperSizeTool{"nvsizetoollpr", NVSIZETOOLLPR_PATH};

const char kTooLarge[] = "File too large";

// The standard files of the paper size tool's tests, which hold all that
// the settings tool reads as well.
class BothToolsTest : public SizeToolTest {
 protected:
  // Runs tool as <name>_<model> through a shell that first runs setup
  // (limits, redirections); killed after timeoutSeconds.
  RunResult RunTool(const Tool& tool, const std::vector<std::string>& args,
                    const std::string& setup = "", int timeoutSeconds = 30) const {
    std::vector<std::string> argv{"timeout", "-s", "KILL",
                                  std::to_string(WatchdogSeconds(timeoutSeconds)),
                                  "/bin/bash", "-c",
                                  setup + "\nexec -a \"$0\" \"$NV_PROGRAM\" \"$@\"",
                                  std::string(tool.name) + "_" + model};
    argv.insert(argv.end(), args.begin(), args.end());
    std::map<std::string, std::string> env = BaseEnv();
    env["NV_PROGRAM"] = tool.path;
    return RunProgram("/usr/bin/timeout", argv, env);
  }

  // The settings tool's message of a file it could not open or write.
  std::string OpenError(const std::string& relative, const std::string& reason) const {
    return "Error: " + tree.Path(relative) + " :cannot open file !!\nReason: " + reason + "\n";
  }
};

// With a file size limit of 0 no new copy can be written: every data file
// stays as it was, mode included, no copy is left behind, and the failure
// is told. The paper size tool writes all its new contents, the function
// file's first, before any takes its name, and so never asks the sibling
// to change the queue. The same run without the limit succeeds.
TEST_F(BothToolsTest, ANewCopyThatCannotBeWrittenLeavesEveryFileAsItWas) {
  struct Case {
    const Tool& tool;
    std::vector<std::string> args;
    int status;
    std::string err;
    std::string rcAfter;  // the settings file after the run without the limit, "" as before
  };
  const std::string funcTooLarge = tree.Path(FuncFile()) + ": " + kTooLarge;
  const Case cases[] = {
      {kSettingsTool, {"-P", "q", "-copy", "2"}, 1, OpenError(RcFile(), kTooLarge),
       ReferenceSettingsWith({{"Copies", "2"}, {"Headwidth", "720"}})},
      {kPaperSizeTool, {"-P", "q", "-d", "Other"}, 255, FailureLine(false, "Other", funcTooLarge), ""},
      {kPaperSizeTool, {"-P", "q", "-n", "Tag", "-w", "30", "-h", "30"}, 255,
       FailureLine(true, "Tag", funcTooLarge), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool.name) + " " + ::testing::PrintToString(c.args));
    ResetStandardFiles();
    tree.Write(RcFile(), std::string(kSizeRc), 0640);
    const Snapshot before = TakeData();
    RunResult result = RunTool(c.tool, c.args, "trap '' XFSZ; ulimit -f 0");
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    // A call would have made the record file, if not written to it.
    EXPECT_FALSE(tree.Exists(RecordFile()));
    ExpectSame(before);
    EXPECT_EQ(tree.List(TapeDir()), std::vector<std::string>{});
    ExpectNoStrayFiles();

    RunResult unlimited = RunTool(c.tool, c.args);
    EXPECT_EQ(unlimited.status, 0);
    EXPECT_EQ(unlimited.out, "");
    EXPECT_EQ(unlimited.err, "");
    EXPECT_EQ(tree.Read(RcFile()), c.rcAfter.empty() ? std::string(kSizeRc) : c.rcAfter);
    ExpectNoStrayFiles();
  }
}

// Copies that killed runs left go with the next run that holds the model
// exclusively; a listing, which only reads, leaves them and lists as it
// would without them, and files of other names always stay.
TEST_F(BothToolsTest, LeftoversOfKilledRunsGoWithTheNextChange) {
  struct Case {
    const Tool& tool;
    std::vector<std::string> listing;
    std::string listingStart;
    std::string listingErr;
    std::vector<std::string> change;
    std::vector<std::string> leftovers;
  };
  const Case cases[] = {
      {kSettingsTool, {"-P", "q"}, LabelConfListingHeader("nvlabelconf_" + model, "q"), "",
       {"-P", "q", "-copy", "2"}, {InfDir() + "/." + RcName() + ".nvlabelkit-tmp-Ab12Cd"}},
      {kPaperSizeTool, {"-P", "q", "--list"},
       "name\tidentifier\twidth\tlength\ttop\tbottom\tleft\tright\tmedia\tqueue\n"
       "Other\tNvL053C028A1B2C\t60\t40\t3\t3\t1.5\t1.5\t-\t-\n",
       // The stand-in sibling does not answer a listing's question.
       "Cannot ask queue 'q': the spooler side's answer does not read\n",
       {"-P", "q", "-n", "Tag", "-w", "30", "-h", "30"},
       {InfDir() + "/." + FuncName() + ".nvlabelkit-tmp-Ab12Cd",
        TapeDir() + "/.Old.bin.nvlabelkit-tmp-Zz09Yy"}},
  };
  const std::vector<std::string> others = {InfDir() + "/notes",
                                           InfDir() + "/notes.nvlabelkit-tmp-Ab12Cd"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool.name);
    ResetStandardFiles();
    const RunResult clean = RunTool(c.tool, c.listing);
    ASSERT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(clean.out.substr(0, c.listingStart.size()), c.listingStart);
    EXPECT_EQ(clean.err, c.listingErr);
    for (const std::string& file : c.leftovers) tree.Write(file, "half written");
    for (const std::string& file : others) tree.Write(file, "kept");

    const RunResult listed = RunTool(c.tool, c.listing);
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, clean.out);
    EXPECT_EQ(listed.err, c.listingErr);
    for (const std::string& file : c.leftovers) EXPECT_TRUE(tree.Exists(file)) << file;

    const RunResult changed = RunTool(c.tool, c.change);
    EXPECT_EQ(changed.status, 0);
    EXPECT_EQ(changed.out, "");
    EXPECT_EQ(changed.err, "");
    for (const std::string& file : c.leftovers) EXPECT_FALSE(tree.Exists(file)) << file;
    for (const std::string& file : others) {
      EXPECT_EQ(tree.Read(file), "kept") << file;
      unlink(tree.Path(file).c_str());
    }
    ExpectNoStrayFiles();
  }
}

// What cannot reach standard output is no success: the run says so and
// does not end with 0; a failure keeps its own status and message, and a
// run that prints nothing has nothing to lose.
TEST_F(BothToolsTest, OutputThatCannotBeWrittenIsAFailure) {
  const std::string settingsLost = "Error: cannot write to standard output: No space left on device\n";
  const std::string sizeLost = "Cannot write to standard output: No space left on device\n";
  struct Case {
    const Tool& tool;
    std::vector<std::string> args;
    int status;
    std::string err;
    std::string made;  // a file the run makes, if any
  };
  const Case cases[] = {
      {kSettingsTool, {}, 1, settingsLost, ""},
      {kSettingsTool, {"--version"}, 1, settingsLost, ""},
      {kSettingsTool, {"-P", "q"}, 1, settingsLost, ""},
      {kSettingsTool, {"-P", "q", "-copy", "100"}, 12,
       "Error: -copy 100 :out of setting range !!\n", ""},
      {kPaperSizeTool, {"--version"}, 255, sizeLost, ""},
      {kPaperSizeTool, {"-P", "q", "-x", "1"}, 2, "Unknown option '-x'\n" + sizeLost, ""},
      {kPaperSizeTool, {"-P", "q", "-n", "Tag", "-w", "30", "-h", "30"}, 0, "", TapeFile("Tag")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool.name) + " " + ::testing::PrintToString(c.args));
    ResetStandardFiles();
    RunResult result = RunTool(c.tool, c.args, "exec >/dev/full");
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    if (!c.made.empty()) {
      EXPECT_TRUE(tree.Exists(c.made));
    }
  }
}

}  // namespace
