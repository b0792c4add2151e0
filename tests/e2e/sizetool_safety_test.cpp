// Runs that meet each other or a failing disk, and links planted at data
// file names: no run may lose another's change, half-write a file, follow
// a link or leave a temporary copy behind.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "lock_watch.h"
#include "sizetool_fixture.h"

namespace {

class SizeSafetyTest : public SizeToolTest {
 protected:
  bool IsRegularFile(const std::string& relative) const {
    struct stat st;
    return lstat(tree.Path(relative).c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }
};

// A run takes the model's lock before it reads the settings file or calls
// the sibling, and goes on once the lock is free.
TEST_F(SizeSafetyTest, RunWaitsWhileAnotherHoldsTheModelLock) {
  WriteStandardFiles();
  const Snapshot before = TakeData();
  int fd = open(tree.Path(InfDir()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);

  std::atomic<bool> finished{false};
  RunResult result;
  std::thread runner([&] {
    result = RunThroughShell("", {"-P", "q", "-n", "Tag", "-w", "30", "-h", "30"}, {}, 20);
    finished = true;
  });
  // Only the run can be waiting for the lock on this directory.
  const bool waited = WaitForLockWaiter(0, false, InodeOf(tree.Path(InfDir())), &finished);
  const bool finishedWhileLocked = finished;
  const std::vector<Call> callsWhileLocked = SiblingCalls();
  const std::vector<std::string> tapesWhileLocked = tree.List(TapeDir());
  ExpectSame(before);
  // Settings changed while the run waits are the ones it uses.
  tree.Write(RcFile(), "[kl6112a]\nResolution=203\nHeadwidth=720\n");
  EXPECT_EQ(flock(fd, LOCK_UN), 0);
  EXPECT_EQ(close(fd), 0);
  runner.join();

  EXPECT_TRUE(waited) << "the run never waited for the lock";
  EXPECT_FALSE(finishedWhileLocked);
  EXPECT_EQ(callsWhileLocked, std::vector<Call>{});
  EXPECT_EQ(tapesWhileLocked, std::vector<std::string>{});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(SiblingCalls().size(), 2u);
  EXPECT_EQ(tree.List(TapeDir()), std::vector<std::string>{"Tag.bin"});
  const std::string paperInf = tree.Read(PaperInfFile());
  EXPECT_EQ(paperInf.substr(paperInf.rfind(':')), ":\t239\t239\n");
}

// Additions, a removal and a settings change started together on one
// model take turns: every change is in the final files.
TEST_F(SizeSafetyTest, SimultaneousRunsKeepEachOthersChanges) {
  WriteStandardFiles();
  const size_t count = 8;
  std::vector<RunResult> results(count + 2);
  std::vector<std::thread> runners;
  for (size_t i = 0; i < count; ++i) {
    runners.emplace_back([&, i] {
      results[i] = Run({"-P", "q", "-n", "Label" + std::to_string(i), "-w", "30", "-h", "30"});
    });
  }
  runners.emplace_back([&] { results[count] = Run({"-P", "q", "-d", "Other"}); });
  runners.emplace_back([&] {
    results[count + 1] = RunProgram(NVLABELCONF_PATH, {"nvlabelconf_" + model, "-P", "q", "-copy", "5"},
                                    {{"NV_TAVRIX_ROOT", tree.Root()}});
  });
  for (std::thread& runner : runners) runner.join();
  for (size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i].status, 0) << i;
    EXPECT_EQ(results[i].out, "") << i;
    EXPECT_EQ(results[i].err, "") << i;
  }

  std::map<std::string, std::string> ids;  // by label name
  for (const Call& call : SiblingCalls()) {
    if (call.size() == 28) ids[call[3]] = SpecIdOf(call);
  }
  ASSERT_EQ(ids.size(), count);
  const std::string func = tree.Read(FuncFile());
  const std::string paperInf = tree.Read(PaperInfFile());
  const std::string imaging = tree.Read(ImagingFile());
  const std::string dimension = tree.Read(DimensionFile());
  for (const auto& [name, id] : ids) {
    SCOPED_TRACE(name);
    ExpectIdFor(id, name.size(), 30, 30);
    EXPECT_NE(func.find("\n" + id + "/" + name + "\n"), std::string::npos);
    EXPECT_NE(paperInf.find("\n" + id + "/" + name + ":\t"), std::string::npos);
    EXPECT_NE(imaging.find("\n" + id + ":\t"), std::string::npos);
    EXPECT_NE(dimension.find("\n" + id + ":\t"), std::string::npos);
  }
  // Each file holds its old lines less those of "Other", and one per addition.
  auto lines = [](const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  };
  const std::vector<std::pair<std::string, std::string>> files = {
      {func, kSizeFunc}, {paperInf, kSizePaperInf}, {imaging, kSizeImaging},
      {dimension, kSizeDimension}};
  for (const auto& [now, old] : files) {
    EXPECT_EQ(now.find(kOtherId), std::string::npos) << now;
    EXPECT_EQ(lines(now), lines(old) - 1 + count) << now;
  }
  EXPECT_EQ(tree.Read(RcFile()), ReferenceSettingsWith({{"Copies", "5"}, {"Headwidth", "720"}}));
  EXPECT_EQ(tree.List(TapeDir()).size(), count);
  ExpectNoStrayFiles();
}

// With a file size limit of 0 no new copy can be written: every data file
// stays as it was, no copy is left behind, and each failure is told.
TEST_F(SizeSafetyTest, WriteFailureLeavesEveryFileAsItWas) {
  struct LimitCase {
    std::vector<std::string> args;
    std::string err;
  };
  const std::string tooLarge = ": File too large";
  const std::vector<LimitCase> cases = {
      {{"-P", "q", "-d", "Other"}, FailureLine(false, "Other", tree.Path(FuncFile()) + tooLarge)},
      // The media record comes first: nothing further is tried.
      {{"-P", "q", "-n", "Tag", "-w", "30", "-h", "30"},
       FailureLine(true, "Tag", tree.Path(TapeFile("Tag")) + tooLarge)},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ResetStandardFiles();
    tree.Write(RcFile(), std::string(kSizeRc), 0640);
    const Snapshot before = TakeData();
    // The stand-in could not write its record under the limit either.
    RunResult result = RunThroughShell("trap '' XFSZ; ulimit -f 0", c.args, {{"SIBLING_RECORD", ""}});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    ExpectSame(before);
    EXPECT_EQ(tree.List(TapeDir()), std::vector<std::string>{});
    ExpectNoStrayFiles();
  }
}

// What cannot reach standard output is no success: the run says so and
// does not end with 0; a failure keeps its own status.
TEST_F(SizeSafetyTest, OutputThatCannotBeWrittenIsAFailure) {
  WriteStandardFiles();
  const std::string full = "Cannot write to standard output: No space left on device\n";
  RunResult version = RunThroughShell("exec >/dev/full", {"--version"});
  EXPECT_EQ(version.status, 255);
  EXPECT_EQ(version.err, full);
  RunResult usage = RunThroughShell("exec >/dev/full", {"-P", "q", "-x", "1"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.err, "Unknown option '-x'\n" + full);
  // A run that prints nothing has nothing to lose.
  RunResult added = RunThroughShell("exec >/dev/full", {"-P", "q", "-n", "Tag", "-w", "30", "-h", "30"});
  EXPECT_EQ(added.status, 0);
  EXPECT_EQ(added.err, "");
  EXPECT_TRUE(tree.Exists(TapeFile("Tag")));
}

// A link planted at a data file's name is replaced by the new file; what
// it points to is never written.
TEST_F(SizeSafetyTest, LinksAtDataFileNamesAreReplacedNotFollowed) {
  WriteStandardFiles();
  const std::string rc =
      "[kl6112a]\nResolution=300\nMediaSize=" + std::string(kOtherId) + "\nHeadwidth=720\n";
  tree.Write(RcFile(), rc);
  std::vector<std::string> targets;
  for (const std::string& file : DataFiles()) {
    const std::string target = "elsewhere/" + file.substr(file.rfind('/') + 1);
    tree.Write(target, tree.Read(file));
    unlink(tree.Path(file).c_str());
    ASSERT_EQ(symlink(tree.Path(target).c_str(), tree.Path(file).c_str()), 0);
    targets.push_back(target);
  }
  const Snapshot elsewhere = Take(targets);

  // An addition rewrites four of them from what the links showed.
  RunResult added = Run({"-P", "q", "-n", "Tag", "-w", "30", "-h", "30"});
  EXPECT_EQ(added.status, 0);
  EXPECT_EQ(added.out, "");
  const std::vector<Call> calls = SiblingCalls();
  ASSERT_EQ(calls.size(), 2u);
  const std::string id = SpecIdOf(calls[1]);
  EXPECT_EQ(tree.Read(DimensionFile()), std::string(kSizeDimension) + id + ":\t85.04\t85.04\n");
  for (const std::string& file : {FuncFile(), PaperInfFile(), ImagingFile(), DimensionFile()}) {
    EXPECT_TRUE(IsRegularFile(file)) << file;
  }
  EXPECT_FALSE(IsRegularFile(RcFile()));

  // A removal replaces the settings file's link as well.
  RunResult removed = Run({"-P", "q", "-d", "Other"});
  EXPECT_EQ(removed.status, 0);
  EXPECT_EQ(removed.out, "");
  EXPECT_TRUE(IsRegularFile(RcFile()));
  EXPECT_EQ(tree.Read(RcFile()), "[kl6112a]\nResolution=300\nMediaSize=80X1\nHeadwidth=720\n");
  EXPECT_EQ(tree.Mode(RcFile()), 0666u);
  ExpectSame(elsewhere);
  ExpectNoStrayFiles();
}

}  // namespace
