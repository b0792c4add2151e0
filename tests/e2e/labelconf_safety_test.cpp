// Failures on the way to a saved file, and runs that meet each other: no
// failure may lose or half-write the settings, and no run may leave a
// backup or temporary copy behind.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "labelconf_fixture.h"

namespace {

using LabelConfSafetyTest = LabelConfTest;

TEST_F(LabelConfSafetyTest, BackupThatCannotBeMadeLeavesTheFileUntouched) {
  WriteStandardFiles();
  const std::string stored = "[kl6112a]\nCopies = 7\n";
  WriteRc(stored);
  // A directory in the backup's place: no file can be renamed onto it.
  tree.Write(RcFile() + ".old/keep", "x");
  RunResult result = Run({"-P", "q", "-copy", "2"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, OpenError(RcFile() + ".old"));
  EXPECT_EQ(tree.Read(RcFile()), stored);
  EXPECT_EQ(tree.Mode(RcFile()), 0644u);
  EXPECT_EQ(tree.List(InfDir()), (std::vector<std::string>{FuncName(), RcName(), RcName() + ".old"}));
  EXPECT_EQ(tree.List(RcFile() + ".old"), std::vector<std::string>{"keep"});
}

// With a file size limit of 0 no byte of the new file can be written: the
// old file must come back under its name, whole and with its mode.
TEST_F(LabelConfSafetyTest, NewFileThatCannotBeWrittenPutsTheOldOneBack) {
  WriteFunc(kStandardFunc);
  const std::string stored = "# hand-written\n[kl6112a]\nCopies = 7\n";
  tree.Write(RcFile(), stored, 0640);
  RunResult result = RunThroughShell("trap '' XFSZ; ulimit -f 0", {"-P", "q", "-copy", "2"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, OpenError(RcFile()));
  EXPECT_EQ(tree.Read(RcFile()), stored);
  EXPECT_EQ(tree.Mode(RcFile()), 0640u);
  ExpectOnlyModelFiles();

  // The same run without the limit saves.
  RunResult unlimited = RunThroughShell("", {"-P", "q", "-copy", "2"});
  EXPECT_EQ(unlimited.status, 0);
  EXPECT_EQ(unlimited.err, "");
  EXPECT_EQ(tree.Read(RcFile()), CanonicalRc({{"Copies", "2"}}));
}

TEST_F(LabelConfSafetyTest, LeftoverBackupFromAnEarlierRunIsReplacedAndRemoved) {
  WriteStandardFiles();
  tree.Write(RcFile() + ".old", "[stale]\nCopies=9\n");
  RunResult result = Run({"-P", "q", "-copy", "2"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(tree.Read(RcFile()), CanonicalRc({{"Copies", "2"}}));
  ExpectOnlyModelFiles();
}

// A file that opens but cannot be read (a directory) is a failure, not an
// empty file: nothing may be saved from a half-read state.
TEST_F(LabelConfSafetyTest, UnreadableFunctionFileEndsTheRun) {
  tree.MakeDir(FuncFile());
  WriteRc(CanonicalRc());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-P", "q"}, std::vector<std::string>{"-P", "q", "-copy", "0"}}) {
    RunResult result = Run(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, OpenError(FuncFile()));
  }
  EXPECT_EQ(tree.Read(RcFile()), CanonicalRc());
  ExpectOnlyModelFiles();
  EXPECT_EQ(tree.List(FuncFile()), std::vector<std::string>{});
}

TEST_F(LabelConfSafetyTest, UnreadableSettingsFileEndsTheRun) {
  WriteFunc(kStandardFunc);
  tree.MakeDir(RcFile());
  tree.MakeDir("elsewhere/settings.rc");
  const std::string other = tree.Path("elsewhere/settings.rc");
  struct ReadCase {
    std::vector<std::string> args;
    std::string reported;
  };
  const std::vector<ReadCase> cases = {
      {{"-P", "q"}, tree.Path(RcFile())},
      {{"-P", "q", "-copy", "2"}, tree.Path(RcFile())},
      {{"-P", "q", "-rcfile", other}, other},
      {{"-P", "q", "-copy", "2", "-rcfile", other}, other},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.args.size());
    RunResult result = Run(c.args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error: " + c.reported + " :cannot open file !!\n");
  }
  ExpectOnlyModelFiles();
  EXPECT_EQ(tree.List(RcFile()), std::vector<std::string>{});
  EXPECT_EQ(tree.List("elsewhere"), std::vector<std::string>{"settings.rc"});
  EXPECT_EQ(tree.List("elsewhere/settings.rc"), std::vector<std::string>{});
}

// A run waits for the model's lock before it reads anything, whichever
// settings file it uses, and goes on once the lock is free.
TEST_F(LabelConfSafetyTest, RunWaitsWhileAnotherHoldsTheModelLock) {
  WriteStandardFiles();
  tree.Write("elsewhere/other.rc", CanonicalRc());
  struct LockCase {
    std::vector<std::string> args;
    std::string changed;  // file the run rewrites
  };
  const std::vector<LockCase> cases = {
      {{"-P", "q", "-copy", "2"}, RcFile()},
      {{"-P", "q", "-rcfile", tree.Path("elsewhere/other.rc"), "-copy", "2"},
       "elsewhere/other.rc"},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.changed);
    int fd = open(tree.Path(InfDir()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);

    std::atomic<bool> finished{false};
    RunResult result;
    std::thread runner([&] {
      result = RunThroughShell("", c.args, 20);
      finished = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const bool finishedWhileLocked = finished;
    const std::string whileLocked = tree.Read(c.changed);
    flock(fd, LOCK_UN);
    close(fd);
    runner.join();

    EXPECT_FALSE(finishedWhileLocked);
    EXPECT_EQ(whileLocked, CanonicalRc());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(tree.Read(c.changed), CanonicalRc({{"Copies", "2"}}));
  }
  ExpectOnlyModelFiles();
}

// Runs started together on one model each change one setting; as they take
// turns, every change is in the final file.
TEST_F(LabelConfSafetyTest, SimultaneousRunsKeepEachOthersChanges) {
  WriteStandardFiles();
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"-copy", "5"},      {"-cutlabel", "4"}, {"-cutend", "ON"},   {"-trimtape", "ON"},
      {"-vladst", "ON"},   {"-brit", "3"},     {"-cont", "-3"},     {"-half", "BINARY"},
      {"-mirro", "ON"},    {"-rotate", "ON"},  {"-quality", "QUALITY"}, {"-feed", "6"},
      {"-media", "51x26"}, {"-collate", "ON"}, {"-headwidth", "2"},
  };
  std::vector<RunResult> results(pairs.size());
  std::vector<std::thread> runners;
  for (size_t i = 0; i < pairs.size(); ++i) {
    runners.emplace_back([&, i] { results[i] = Run({"-P", "q", pairs[i].first, pairs[i].second}); });
  }
  for (std::thread& runner : runners) runner.join();
  for (size_t i = 0; i < pairs.size(); ++i) {
    EXPECT_EQ(results[i].status, 0) << pairs[i].first;
    EXPECT_EQ(results[i].err, "") << pairs[i].first;
  }
  EXPECT_EQ(tree.Read(RcFile()),
            CanonicalRc({{"Copies", "5"}, {"CutLabel", "4"}, {"CutAtEnd", "ON"},
                         {"Trimtape", "ON"}, {"Vladst", "ON"}, {"Brightness", "3"},
                         {"Contrast", "-3"}, {"Halftone", "BINARY"}, {"MirrorPrinting", "ON"},
                         {"RotatePrinting", "ON"}, {"Quality", "QUALITY"}, {"Feed", "6"},
                         {"MediaSize", "51x26"}, {"Collate", "ON"}, {"Headwidth", "2"}}));
  EXPECT_EQ(tree.Mode(RcFile()), 0666u);
  ExpectOnlyModelFiles();
}

}  // namespace
