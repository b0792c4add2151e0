// The settings tool's save under failing system calls and kills: the old
// settings file is moved to its backup name, the new one written beside it,
// renamed into place and its directory synced, and the backup removed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "strace_sweep.h"

namespace {

using namespace faults;

const char kInf[] = "kl6112a/inf";
const char kFunc[] = "kl6112a/inf/nvkl6112afunc";
const char kRc[] = "kl6112a/inf/nvkl6112arc";
const char kBackup[] = "kl6112a/inf/nvkl6112arc.old";

const char kFuncText[] =
    "[SelectionItem]\n"
    "Copies={\"1~9\"}\n"
    "Halftone={ERROR,BINARY}\n"
    "MediaSize={50X1,58X1}\n"
    "\n"
    "[CustomTape]\n"
    "NvL053C028A1B2C/Other\n";

// Not in the form the tool writes, so old and new contents differ in more
// than the changed value.
const char kRcText[] =
    "[kl6112a]\n"
    "# stored by hand\n"
    "Copies = 1\n"
    "Halftone=BINARY\n"
    "MediaSize=NvL053C028A1B2C\n";

Scenario SettingsSave() {
  Scenario sc;
  sc.title = "settings save";
  sc.tool = NVLABELCONF_PATH;
  sc.program = "nvlabelconf_kl6112a";
  sc.args = {"-P", "q", "-copy", "2"};
  sc.dataDir = kInf;
  sc.files = {kFunc, kRc, kBackup};
  sc.populate = [](const TempTree& tree) {
    tree.Write(kFunc, kFuncText);
    tree.Write(kRc, kRcText);
  };
  sc.stages = {{StageKind::Read, kFunc},
               {StageKind::Read, kRc},
               {StageKind::Backup, kRc},
               {StageKind::Replace, kRc},
               {StageKind::RemoveBackup, kRc}};
  return sc;
}

enum SaveStage : size_t { kReadFunc, kReadRc, kMakeBackup, kWriteRc, kRemoveBackup };

std::string CannotOpen(const TempTree& tree, const std::string& file) {
  return "Error: " + tree.Path(file) + " :cannot open file !!\n";
}

class SettingsSaveFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RequireStrace());
    ASSERT_NO_FATAL_FAILURE(TraceNormalRun(sc, &base));
    // The normal run stored the change in the tool's own form.
    ASSERT_TRUE(base.after.at(kRc).has_value());
    EXPECT_NE(base.after.at(kRc)->find("\nCopies=2\n"), std::string::npos);
    EXPECT_NE(base.after.at(kRc)->find("\nMediaSize=NvL053C028A1B2C\n"), std::string::npos);
  }

  // The old file kept as the backup beside the new one.
  FileState NewWithBackup() const {
    FileState state = base.after;
    state[kBackup] = base.before.at(kRc);
    return state;
  }

  Scenario sc = SettingsSave();
  Baseline base;
};

TEST_F(SettingsSaveFaults, EachFailedCallIsReportedAndLeavesTheOldSettings) {
  int injected = SweepFaults(sc, base, [&](const StagedCall& c, int error,
                                           const TempTree& tree) -> std::optional<Outcome> {
    switch (c.stage) {
      case kReadFunc:
        return Outcome{1, "", CannotOpen(tree, kFunc), base.before};
      case kReadRc:
        return Outcome{1, "", CannotOpen(tree, kRc), base.before};
      case kMakeBackup:
        return Outcome{1, "", CannotOpen(tree, kBackup), base.before};
      case kWriteRc:
        // The new file never took the name, or its directory could not be
        // synced after it did: either way the backup is put back.
        return Outcome{1, "", CannotOpen(tree, kRc), base.before};
      case kRemoveBackup:
        // The save itself is complete; the backup that could not be removed
        // stays, and the reason is printed.
        return Outcome{0, "", tree.Path(kBackup) + ": " + std::strerror(error) + "\n",
                       NewWithBackup()};
      default:
        ADD_FAILURE() << "no expectation for stage " << c.stage;
        return std::nullopt;
    }
  });
  ReportFigure("fault injection: " + sc.title + ": " + std::to_string(injected) +
               " faults injected, " + Verdict());
}

TEST_F(SettingsSaveFaults, KillAtAnyCallLeavesTheOldOrNewSettingsAndANextRunSucceeds) {
  CrashExpectation expect;
  expect.afterKill = [&](size_t stage) -> FileState {
    if (stage <= kMakeBackup) return base.before;
    if (stage == kWriteRc) {
      // The window the backup stands for: only the backup holds the
      // settings until the new file takes the name.
      FileState state = base.before;
      state[kRc] = std::nullopt;
      state[kBackup] = base.before.at(kRc);
      return state;
    }
    return NewWithBackup();
  };
  // What the documentation tells the user: rename the backup back.
  expect.recover = [](const TempTree& tree) {
    if (!tree.Exists(kRc) && tree.Exists(kBackup)) {
      ASSERT_EQ(std::rename(tree.Path(kBackup).c_str(), tree.Path(kRc).c_str()), 0);
    }
  };
  expect.afterRerun = [&](size_t, const FileState&) { return base.after; };
  int points = SweepCrashes(sc, base, expect);
  ReportFigure("crash points: " + sc.title + ": " + std::to_string(points) +
               " kills, each followed by a clean run, " + Verdict());
}

}  // namespace
