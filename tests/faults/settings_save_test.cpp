// The settings tool's save under failing system calls and kills: the old
// settings file gets its backup name as a second name, a journal says so,
// the new file is written beside it, renamed into place and its directory
// synced, and the journal and the backup are removed.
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
const char kJournal[] = "kl6112a/inf/.nvlabelkit-journal";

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
  sc.files = {kFunc, kRc, kBackup, kJournal};
  sc.populate = [](const TempTree& tree) {
    tree.Write(kFunc, kFuncText);
    tree.Write(kRc, kRcText);
  };
  sc.stages = {{StageKind::Read, kJournal},          {StageKind::Read, kFunc},
               {StageKind::Read, kRc},               {StageKind::RemoveBackup, kRc},
               {StageKind::Backup, kRc},             {StageKind::Replace, kJournal},
               {StageKind::Replace, kRc},            {StageKind::RemoveJournal, kJournal},
               {StageKind::RemoveBackup, kRc}};
  return sc;
}

enum SaveStage : size_t {
  kReadJournal,
  kReadFunc,
  kReadRc,
  kClearBackup,  // an old backup left by a killed run goes first
  kMakeBackup,
  kWriteJournal,
  kWriteRc,
  kRemoveJournal,
  kRemoveBackup
};

// The settings tool's message for the file, then the system's reason.
std::string CannotOpen(const TempTree& tree, const std::string& file, int error) {
  return "Error: " + tree.Path(file) + " :cannot open file !!\nReason: " + std::strerror(error) +
         "\n";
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
      case kReadJournal:
        // Whether a change is unfinished cannot be told: nothing is done.
        return Outcome{1, "",
                       "nvlabelconf_kl6112a: an unfinished change could not be taken back: " +
                           tree.Path(kJournal) + ": " + std::strerror(error) + "\n" +
                           CannotOpen(tree, kJournal, error),
                       base.before};
      case kReadFunc:
        return Outcome{1, "", CannotOpen(tree, kFunc, error), base.before};
      case kReadRc:
        return Outcome{1, "", CannotOpen(tree, kRc, error), base.before};
      case kClearBackup:
      case kMakeBackup:
        return Outcome{1, "", CannotOpen(tree, kBackup, error), base.before};
      case kWriteJournal:
      case kWriteRc:
      case kRemoveJournal:
        // The journal or the new file never took its name, or its directory
        // could not be synced after it did: the old contents come back.
        return Outcome{1, "", CannotOpen(tree, kRc, error), base.before};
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

TEST_F(SettingsSaveFaults, KillAtAnyCallLeavesTheOldOrNewSettingsAndTheNextRunTakesItBack) {
  CrashExpectation expect;
  // The settings file never stops existing: it holds the old contents or
  // the new, and the backup stands from its link to its removal.
  expect.afterKillAt = [&](const StagedCall& c) -> FileState {
    FileState state = RenamedBefore(base, c);
    state.erase(kJournal);
    bool linked = false;
    for (const StagedCall& earlier : base.calls) {
      if (earlier.call.name == c.call.name && earlier.call.ordinal == c.call.ordinal) break;
      if (earlier.kind == Kind::BackupRename) linked = true;
      if (earlier.kind == Kind::BackupRemove && earlier.stage == kRemoveBackup) linked = false;
    }
    state[kBackup] = linked ? base.before.at(kRc) : std::nullopt;
    return state;
  };
  // A journal that stands is taken back by the next run, which says so;
  // either way the next run saves.
  expect.rerunEndAt = [&](const StagedCall& c) {
    return JournalStandsAt(base, c)
               ? RerunEnd{0,
                          "nvlabelconf_kl6112a: took back an unfinished change of the settings "
                          "(the run was stopped)\n"}
               : RerunEnd{};
  };
  expect.afterRerun = [&](size_t, const FileState&) { return base.after; };
  int points = SweepCrashes(sc, base, expect);
  ReportFigure("crash points: " + sc.title + ": " + std::to_string(points) +
               " kills, each followed by a clean run, " + Verdict());
}

}  // namespace
