// What the settings tool and the paper size tool promise alike, each case
// run with either tool against the same model: a failed write keeps every
// file, copies killed runs left go with the next change, output that is
// lost is a failure, and a run waits for the model's lock.
#include <fcntl.h>
#include <sys/mount.h>
#include <cerrno>
#include <cstring>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "lock_watch.h"
#include "machine_needs.h"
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

// A run waits for the model's lock before it reads anything or calls the
// sibling, whichever settings file it uses, and goes on once the lock is
// free, with the files as they are then; a listing waits for a shared lock.
TEST_F(BothToolsTest, ARunWaitsWhileAnotherHoldsTheModelLock) {
  struct Case {
    const Tool& tool;
    std::vector<std::string> args;
    bool shared;                // the lock the run asks for
    std::string rcWhileWaiting;  // written while the run waits, if any
    std::string outStart;       // the start of the output; none at all when ""
    std::string file;           // the file the run rewrites, if any
    std::string fileAfter;      // its contents then; for an addition, the geometry line's end
  };
  const std::string other = "elsewhere/other.rc";
  const std::string changedRc = ReferenceSettingsWith({{"Copies", "2"}, {"Headwidth", "720"}});
  const Case cases[] = {
      {kSettingsTool, {"-P", "q", "-copy", "2"}, false, "", "", RcFile(), changedRc},
      {kSettingsTool, {"-P", "q", "-rcfile", tree.Path(other), "-copy", "2"}, false, "", "", other,
       changedRc},
      {kSettingsTool, {"-P", "q"}, true, "", LabelConfListingHeader("nvlabelconf_" + model, "q"),
       "", ""},
      // The settings written while the run waits are the ones it uses.
      {kPaperSizeTool, {"-P", "q", "-n", "Tag", "-w", "30", "-h", "30"}, false,
       "[kl6112a]\nResolution=203\nHeadwidth=720\n", "", PaperInfFile(), "/Tag:\t239\t239\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool.name) + " " + ::testing::PrintToString(c.args));
    ResetStandardFiles();
    tree.Write(other, std::string(kSizeRc));
    const Snapshot before = Take({FuncFile(), RcFile(), PaperInfFile(), ImagingFile(),
                                  DimensionFile(), other});
    int fd = open(tree.Path(ModelLockFile()).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);

    std::atomic<bool> finished{false};
    RunResult result;
    std::thread runner([&] {
      result = RunTool(c.tool, c.args, "", 20);
      finished = true;
    });
    // Only the run can be waiting for the lock on this directory.
    const bool waited =
        WaitForLockWaiter(0, c.shared, InodeOf(tree.Path(ModelLockFile())), &finished);
    const bool finishedWhileLocked = finished;
    const std::vector<Call> callsWhileLocked = SiblingCalls();
    const std::vector<std::string> tapesWhileLocked = tree.List(TapeDir());
    ExpectSame(before);
    if (!c.rcWhileWaiting.empty()) tree.Write(RcFile(), c.rcWhileWaiting);
    EXPECT_EQ(flock(fd, LOCK_UN), 0);
    EXPECT_EQ(close(fd), 0);
    runner.join();

    EXPECT_TRUE(waited) << "the run never waited for the lock";
    EXPECT_FALSE(finishedWhileLocked);
    EXPECT_EQ(callsWhileLocked, std::vector<Call>{});
    EXPECT_EQ(tapesWhileLocked, std::vector<std::string>{});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    if (c.outStart.empty()) {
      EXPECT_EQ(result.out, "");
    } else {
      EXPECT_EQ(result.out.substr(0, c.outStart.size()), c.outStart);
    }
    const std::vector<Call> calls = SiblingCalls();
    if (c.tool.path == kPaperSizeTool.path) {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].size(), 28u);
      EXPECT_EQ(tree.List(TapeDir()), std::vector<std::string>{"Tag.bin"});
      EXPECT_EQ(tree.Read(c.file), kSizePaperInf + SpecIdOf(calls[0]) + c.fileAfter);
    } else {
      EXPECT_EQ(calls, std::vector<Call>{});
      EXPECT_EQ(tree.List(TapeDir()), std::vector<std::string>{});
      if (!c.file.empty()) {
        EXPECT_EQ(tree.Read(c.file), c.fileAfter);
      }
    }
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

// On a tree mounted read-only the lock file cannot be made: the listings
// of both tools work all the same (no change can be under way there), and
// a change fails, naming the lock file and the reason.
TEST_F(BothToolsTest, ListingsWorkOnAReadOnlyTree) {
  ASSERT_TRUE(RunsAsRoot("to mount the model's directory read-only"));
  WriteStandardFiles();
  const std::string inf = tree.Path(InfDir());
  ASSERT_EQ(mount(inf.c_str(), inf.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
  struct Unmount {
    std::string path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{inf};
  ASSERT_EQ(mount(nullptr, inf.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
      << std::strerror(errno);
  ASSERT_FALSE(tree.Exists(ModelLockFile()));
  const std::vector<std::pair<Tool, std::vector<std::string>>> listings = {
      {kSettingsTool, {"-P", "q"}},
      {kSettingsTool, {"-P", "q", "--show"}},
      {kPaperSizeTool, {"-P", "q", "--list"}},
  };
  for (const auto& [tool, args] : listings) {
    SCOPED_TRACE(std::string(tool.name) + " " + args.back());
    const RunResult listed = RunTool(tool, args);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out, "");
  }
  const RunResult changed = RunTool(kSettingsTool, {"-P", "q", "-copy", "2"});
  EXPECT_EQ(changed.status, 1);
  EXPECT_EQ(changed.err, "Error: " + tree.Path(ModelLockFile()) +
                             " :cannot open file !!\nReason: Read-only file system\n");
}

}  // namespace
