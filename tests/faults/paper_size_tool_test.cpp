// The paper size tool's rewrites under failing system calls and kills: an
// add writes the label's media record and records the label in four data
// files, a delete takes it out of five, one whole file at a time, and a
// failure brings every file back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "private_cupsd.h"
#include "strace_sweep.h"

namespace {

using namespace faults;

const char kInf[] = "kl6112a/inf";
const char kFunc[] = "kl6112a/inf/nvkl6112afunc";
const char kRc[] = "kl6112a/inf/nvkl6112arc";
const char kPaperInf[] = "kl6112a/inf/paperinfkl6112apt1";
const char kImaging[] = "kl6112a/inf/ImagingArea";
const char kDimension[] = "kl6112a/inf/PaperDimension";
const char kTape[] = "kl6112a/inf/customtape/Tag.bin";
const char kOldId[] = "NvL033C028A1B2C";

// The label "Old" is in every file, and the settings use it as media size;
// the spooler side is the program at sibling.
void WriteLabelTreeWith(const TempTree& tree, const char* sibling) {
  tree.Write(kFunc,
             "# Items the test printer offers\n"
             "[SelectionItem]\n"
             "MediaSize={50X1,58X1,80X1,102X1}\n"
             "\n"
             "[CustomTape]\n"
             "NvL033C028A1B2C/Old\n");
  tree.Write(kRc,
             "[kl6112a]\n"
             "Copies=1\n"
             "Resolution=300\n"
             "MediaSize=NvL033C028A1B2C\n"
             "Headwidth=720\n");
  tree.Write(kPaperInf,
             "# paper sizes\n"
             "50X1:\t590\t0\n"
             "NvL033C028A1B2C/Old:\t673\t436\n"
             "58X1:\t685\t0\n");
  // Larger than a stdio buffer, so that it is read and written in several
  // calls, with the label's line in the middle.
  std::string imaging;
  char line[64];
  for (int i = 0; i < 240; ++i) {
    if (i == 120) imaging += "NvL033C028A1B2C:\t4.25\t8.50\t165.83\t104.88\n";
    std::snprintf(line, sizeof line, "%03dX1:\t4.25\t0.00\t%d.48\t0.00\n", i + 10, i + 100);
    imaging += line;
  }
  tree.Write(kImaging, imaging);
  tree.Write(kDimension,
             "50X1:\t141.73\t0.00\n"
             "NvL033C028A1B2C:\t170.08\t113.39\n");
  tree.MakeDir("kl6112a/inf/customtape");
  tree.MakeDir("kl6112a/lpd");
  if (symlink(sibling, tree.Path("kl6112a/lpd/nvsizetoolcups").c_str()) != 0) {
    ADD_FAILURE() << "cannot install the spooler side: " << std::strerror(errno);
  }
}

void WriteLabelTree(const TempTree& tree) { WriteLabelTreeWith(tree, RECORDING_SIBLING_PATH); }

Scenario PaperTool(const std::string& title, const std::vector<std::string>& args) {
  Scenario sc;
  sc.title = title;
  sc.tool = NVSIZETOOLLPR_PATH;
  sc.program = "nvsizetoollpr_kl6112a";
  sc.args = args;
  sc.dataDir = kInf;
  sc.populate = WriteLabelTree;
  sc.knownIds = {kOldId};
  return sc;
}

// The first line of `text` that holds `part`, or "".
std::string LineWith(const std::optional<std::string>& text, const std::string& part) {
  if (!text) return "";
  size_t at = text->find(part);
  if (at == std::string::npos) return "";
  size_t begin = text->rfind('\n', at);
  begin = begin == std::string::npos ? 0 : begin + 1;
  return text->substr(begin, text->find('\n', at) - begin);
}

// The line a failed run prints: what it could not do, the file and why.
std::string FailureLine(const std::string& what, const TempTree& tree, const std::string& file,
                        int error) {
  return "Cannot " + what + ": " + tree.Path(file) + ": " + std::strerror(error) + "\n";
}

const char kJournal[] = "kl6112a/inf/.nvlabelkit-journal";

// The line a run prints when it took back what a killed run left.
std::string TookBack(const std::string& label) {
  return "nvsizetoollpr_kl6112a: took back an unfinished change of '" + label +
         "' (the run was stopped)\n";
}

// What the next run of the same command does after a kill at c: with the
// journal standing it takes the killed change back first and says so;
// with the journal gone the change stood, and the same command again finds
// the addition stored as written (status 0) or, for a deletion, no label.
RerunEnd NextRunEnd(const Baseline& base, const StagedCall& c, const std::string& label,
                    const RerunEnd& after_done) {
  if (JournalStandsAt(base, c)) return RerunEnd{0, TookBack(label)};
  if (JournalRemovedBefore(base, c)) return after_done;
  return RerunEnd{};
}

// What a kill of a journalled label change at any call leaves, and what
// the next run of the same command makes of it: each file renamed before
// the kill holds its new contents (the journal aside); the next run ends
// with the change made, whole, taking a standing journal back first.
CrashExpectation JournalledChange(const Baseline& base, const std::string& label,
                                  const RerunEnd& after_done) {
  CrashExpectation expect;
  expect.afterKillAt = [&base](const StagedCall& c) {
    FileState killed = RenamedBefore(base, c);
    killed.erase(kJournal);
    return killed;
  };
  expect.afterRerun = [&base](size_t, const FileState&) { return base.after; };
  expect.rerunEndAt = [&base, label, after_done](const StagedCall& c) {
    return NextRunEnd(base, c, label, after_done);
  };
  return expect;
}

// What a failed call of a label change must give: the file and the reason,
// and every file as before. The journal's own calls name the journal.
std::optional<Outcome> ChangeFailure(const std::string& what, const StagedCall& c, int error,
                                     const TempTree& tree, const FileState& before) {
  // A second name that cannot be removed once the change stands is left
  // for the next run holding the model's lock, which removes it.
  if (c.kind == Kind::BackupRemove) return std::nullopt;
  if (c.file == kJournal && c.kind == Kind::DataOpen) {
    return Outcome{255, "",
                   "Cannot " + what + ": an unfinished change could not be taken back: " +
                       tree.Path(kJournal) + ": " + std::strerror(error) + "\n",
                   before};
  }
  // Removing the journal, and syncing its directory after, is the commit:
  // when it fails, the change is taken back whole.
  const bool syncAfterRemoval =
      (c.kind == Kind::DirOpen || c.kind == Kind::DirSync) && !c.afterRename;
  if (c.file == kJournal && (c.kind == Kind::JournalRemove || syncAfterRemoval)) {
    return Outcome{255, "",
                   "Cannot " + what + ": cannot remove " + tree.Path(kJournal) + ": " +
                       std::strerror(error) + "\n",
                   before};
  }
  return Outcome{255, "", FailureLine(what, tree, c.file, error), before};
}

// ---------------------------------------------------------------------------
// Adding "Tag": any unfinished change looked for, the head read, every data
// file read once, then for each file that changes its new contents written
// beside it and its old kept under a second name, the journal written, the
// new contents named, the queue asked (another process), the journal
// removed and the second names with it. Whatever fails, everything comes
// back as it was; a kill leaves the journal for the next run.

enum AddStage : size_t { kAddJournalRead, kAddHeadParams };

const std::vector<Stage> kAddStages = {
    {StageKind::Read, kJournal},       {StageKind::Read, kRc},
    {StageKind::Read, kFunc},          {StageKind::Read, kPaperInf},
    {StageKind::Read, kRc},            {StageKind::Read, kImaging},
    {StageKind::Read, kDimension},     {StageKind::Read, kTape},
    {StageKind::Replace, kFunc},       {StageKind::Backup, kFunc},
    {StageKind::Replace, kPaperInf},   {StageKind::Backup, kPaperInf},
    {StageKind::Replace, kImaging},    {StageKind::Backup, kImaging},
    {StageKind::Replace, kDimension},  {StageKind::Backup, kDimension},
    {StageKind::Replace, kTape},       {StageKind::Backup, kTape},
    {StageKind::Replace, kJournal},    {StageKind::RemoveJournal, kJournal},
    {StageKind::RemoveBackup, kFunc},  {StageKind::RemoveBackup, kPaperInf},
    {StageKind::RemoveBackup, kImaging}, {StageKind::RemoveBackup, kDimension}};

class LabelAddFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    sc.files = {kFunc, kRc, kPaperInf, kImaging, kDimension, kTape, kJournal};
    sc.stages = kAddStages;
    ASSERT_NO_FATAL_FAILURE(RequireStrace());
    ASSERT_NO_FATAL_FAILURE(TraceNormalRun(sc, &base));
    // The normal run recorded the label everywhere, newest first in the
    // function file and appended to the geometry files, and left no journal.
    EXPECT_EQ(LineWith(base.after.at(kFunc), "/Tag"), std::string(kNewId) + "/Tag");
    EXPECT_NE(LineWith(base.after.at(kFunc), "/Old"), "");
    for (const char* file : {kPaperInf, kImaging, kDimension}) {
      const std::string& text = *base.after.at(file);
      EXPECT_EQ(text.substr(0, base.before.at(file)->size()), *base.before.at(file)) << file;
      EXPECT_EQ(text.rfind(kNewId), base.before.at(file)->size()) << file;
    }
    ASSERT_TRUE(base.after.at(kTape).has_value());
    EXPECT_EQ(base.after.at(kTape)->size(), 132u);
    EXPECT_FALSE(base.after.at(kJournal).has_value());
  }

  Scenario sc = PaperTool("label add", {"-P", "q", "-n", "Tag", "-w", "30", "-h", "30"});
  Baseline base;
};

TEST_F(LabelAddFaults, EachFailedCallFailsTheAddWithEveryFileAsItWas) {
  int injected = SweepFaults(sc, base, [&](const StagedCall& c, int error,
                                           const TempTree& tree) -> std::optional<Outcome> {
    // A settings file that cannot be opened for the head leaves the
    // geometry without one; that is a matter of the geometry tests.
    if (c.stage == kAddHeadParams && c.kind == Kind::DataOpen) return std::nullopt;
    return ChangeFailure("add label 'Tag'", c, error, tree, base.before);
  });
  ReportFigure("fault injection: " + sc.title + ": " + std::to_string(injected) +
               " faults injected, " + Verdict());
}

TEST_F(LabelAddFaults, KillAtAnyCallLeavesTheChangeWholeOrTakenBackByTheNextRun) {
  // After a change that stood, the next run finds the label stored as
  // written.
  const CrashExpectation expect = JournalledChange(base, "Tag", RerunEnd{});
  int points = SweepCrashes(sc, base, expect);
  ReportFigure("crash points: " + sc.title + ": " + std::to_string(points) +
               " kills, each followed by a clean run, " + Verdict());
}

// ---------------------------------------------------------------------------
// Deleting "Old": every data file read, the four that change written beside
// themselves and kept under second names, the journal, the new contents
// named, the journal removed, the second names removed. A failure brings
// every file back; a kill leaves the journal for the next run.

enum DeleteStage : size_t { kDeleteJournalRead, kDeleteHeadParams };

std::vector<Stage> DeleteStages() {
  return {{StageKind::Read, kJournal},      {StageKind::Read, kRc},
          {StageKind::Read, kFunc},         {StageKind::Read, kPaperInf},
          {StageKind::Read, kRc},           {StageKind::Read, kImaging},
          {StageKind::Read, kDimension},    {StageKind::Read, "kl6112a/inf/customtape/Old.bin"},
          {StageKind::Replace, kFunc},      {StageKind::Backup, kFunc},
          {StageKind::Replace, kPaperInf},  {StageKind::Backup, kPaperInf},
          {StageKind::Replace, kRc},        {StageKind::Backup, kRc},
          {StageKind::Replace, kImaging},   {StageKind::Backup, kImaging},
          {StageKind::Replace, kDimension}, {StageKind::Backup, kDimension},
          {StageKind::Replace, kJournal},   {StageKind::RemoveJournal, kJournal},
          {StageKind::RemoveBackup, kFunc}, {StageKind::RemoveBackup, kPaperInf},
          {StageKind::RemoveBackup, kRc},   {StageKind::RemoveBackup, kImaging},
          {StageKind::RemoveBackup, kDimension}};
}


class LabelDeleteFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    sc.files = {kFunc, kRc, kPaperInf, kImaging, kDimension, kJournal};
    sc.stages = DeleteStages();
    ASSERT_NO_FATAL_FAILURE(RequireStrace());
    ASSERT_NO_FATAL_FAILURE(TraceNormalRun(sc, &base));
    // The normal run took the label out everywhere and reset the media size.
    for (const auto& [file, text] : base.after) {
      if (file == kJournal) continue;
      ASSERT_TRUE(text.has_value()) << file;
      EXPECT_EQ(text->find(kOldId), std::string::npos) << file;
    }
    EXPECT_FALSE(base.after.at(kJournal).has_value());
    EXPECT_EQ(LineWith(base.after.at(kRc), "MediaSize"), "MediaSize=80X1");
    const std::string& imaging = *base.before.at(kImaging);
    EXPECT_EQ(base.after.at(kImaging)->size(),
              imaging.size() - LineWith(imaging, kOldId).size() - 1);
  }

  Scenario sc = PaperTool("label delete", {"-P", "q", "-d", "Old"});
  Baseline base;
};

TEST_F(LabelDeleteFaults, EachFailedCallIsReportedWithEveryFileAsItWas) {
  int injected = SweepFaults(sc, base, [&](const StagedCall& c, int error,
                                           const TempTree& tree) -> std::optional<Outcome> {
    // Not needed for a delete: a settings file that cannot be opened for
    // the head is only mentioned, and the plan's own read of it succeeds.
    if (c.stage == kDeleteHeadParams && c.kind == Kind::DataOpen) {
      return Outcome{0, "Not found '" + tree.Path(kRc) + "'\n", "", base.after};
    }
    // The media record only gives the media type the queue's way back
    // would use: one that cannot be read does not stop a deletion.
    if (c.file == "kl6112a/inf/customtape/Old.bin") return Outcome{0, "", "", base.after};
    return ChangeFailure("delete label 'Old'", c, error, tree, base.before);
  });
  ReportFigure("fault injection: " + sc.title + ": " + std::to_string(injected) +
               " faults injected, " + Verdict());
}

TEST_F(LabelDeleteFaults, KillAtAnyCallLeavesTheChangeWholeOrTakenBackByTheNextRun) {
  // After a deletion that stood, the next run finds no label.
  const CrashExpectation expect =
      JournalledChange(base, "Old", RerunEnd{1, "No custom label named 'Old'\n"});
  int points = SweepCrashes(sc, base, expect);
  ReportFigure("crash points: " + sc.title + ": " + std::to_string(points) +
               " kills, each followed by a next run, " + Verdict());
}

// ---------------------------------------------------------------------------
// An addition, a replacement and a deletion with the real spooler side
// against a private print server, killed at every call. The queue starts in
// step with the driver, with "Old" as its default size. After the kill, the
// next run of the same command leaves driver and queue exactly as after the
// change: every label of the driver in the queue as the driver has it, no
// other entry, and the defaults on the label that holds the name "Old".

struct QueueSweepCase {
  const char* title;
  std::vector<std::string> args;
  std::vector<Stage> stages;
  const char* label;
  RerunEnd afterDone;  // the next run when the killed change had stood
  size_t labelsAfter;
};


// Replacing "Old": its lines go and the new ones come in every file, the
// settings' media size moves, the media record is written anew.
std::vector<Stage> ReplaceStages() {
  const char* tape = "kl6112a/inf/customtape/Old.bin";
  return {{StageKind::Read, kJournal},      {StageKind::Read, kRc},
          {StageKind::Read, kFunc},         {StageKind::Read, kPaperInf},
          {StageKind::Read, kRc},           {StageKind::Read, kImaging},
          {StageKind::Read, kDimension},    {StageKind::Read, tape},
          {StageKind::Read, tape},          {StageKind::Replace, kFunc},
          {StageKind::Backup, kFunc},       {StageKind::Replace, kPaperInf},
          {StageKind::Backup, kPaperInf},   {StageKind::Replace, kRc},
          {StageKind::Backup, kRc},         {StageKind::Replace, kImaging},
          {StageKind::Backup, kImaging},    {StageKind::Replace, kDimension},
          {StageKind::Backup, kDimension},  {StageKind::Replace, tape},
          {StageKind::Backup, tape},        {StageKind::Replace, kJournal},
          {StageKind::RemoveJournal, kJournal}, {StageKind::RemoveBackup, kFunc},
          {StageKind::RemoveBackup, kPaperInf}, {StageKind::RemoveBackup, kRc},
          {StageKind::RemoveBackup, kImaging},  {StageKind::RemoveBackup, kDimension},
          {StageKind::RemoveBackup, tape}};
}

// The stages of a change whose journal is written again once the queue
// has answered: the queue's defaults name the label, which the journal
// written while the queue was asked did not assume.
std::vector<Stage> WithJournalWrittenAgain(std::vector<Stage> stages) {
  const Stage journal{StageKind::Replace, kJournal};
  stages.insert(std::find(stages.begin(), stages.end(), journal), journal);
  return stages;
}

void PrintTo(const QueueSweepCase& c, std::ostream* os) { *os << c.title; }

std::string SweepName(const ::testing::TestParamInfo<QueueSweepCase>& param) {
  static const char* const names[] = {"Addition", "Replacement", "Deletion"};
  return names[param.index];
}

class QueueKillSweep : public ::testing::TestWithParam<QueueSweepCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(geteuid(), 0u) << "a private cupsd needs root: run the tests as root";
    ASSERT_NO_FATAL_FAILURE(RequireStrace());
    cupsd = std::make_unique<PrivateCupsd>(LABELS_PPD_PATH);
    ASSERT_TRUE(cupsd->Started()) << cupsd->Error();
    const QueueSweepCase& c = GetParam();
    sc = PaperTool(c.title, c.args);
    sc.env = {{"CUPS_SERVER", cupsd->Server()}};
    sc.files = {kFunc, kRc, kPaperInf, kImaging, kDimension, kJournal,
                "kl6112a/inf/customtape/Old.bin", kTape};
    sc.stages = c.stages;
    // The driver's files, and the queue in step with them, defaults on Old.
    sc.populate = [this](const TempTree& tree) {
      WriteLabelTreeWith(tree, NVSIZETOOLCUPS_PATH);
      tree.Write("kl6112a/inf/customtape/Old.bin", std::string(132, '\1'));
      ASSERT_TRUE(cupsd->Admin({"-p", "labels", "-P", LABELS_PPD_PATH})) << cupsd->Error();
      RunResult synced = RunWith(tree, {"-P", "labels", "--sync"});
      ASSERT_EQ(synced.status, 0) << synced.err;
      ASSERT_TRUE(cupsd->Admin({"-p", "labels", "-o", std::string("PageSize=") + kOldId, "-o",
                                std::string("media-default=") + kOldId}))
          << cupsd->Error();
    };
    ASSERT_NO_FATAL_FAILURE(TraceNormalRun(sc, &base));
  }

  // The tool run with args in the scenario's tree and environment.
  RunResult RunWith(const TempTree& tree, const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {sc.program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::map<std::string, std::string> env = sc.env;
    env["NV_TAVRIX_ROOT"] = tree.Root();
    return RunProgram(sc.tool, argv, env);
  }

  // Driver and queue agree: every label listed "yes", a sync with nothing
  // to do (no queue-only entry either), and the defaults on the label
  // named "Old", or back on the built-in size when there is none.
  void ExpectInStep(const TempTree& tree) const {
    RunResult listed = RunWith(tree, {"-P", "labels", "--list"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.err, "");
    std::istringstream lines(listed.out);
    std::string line;
    size_t labels = 0;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
      ++labels;
      EXPECT_EQ(line.substr(line.rfind('\t') + 1), "yes") << line;
    }
    EXPECT_EQ(labels, GetParam().labelsAfter) << listed.out;
    RunResult synced = RunWith(tree, {"-P", "labels", "--sync"});
    EXPECT_EQ(synced.status, 0) << synced.err;
    EXPECT_EQ(synced.out, "");
    const std::string old = LineWith(tree.Read(kFunc), "/Old").substr(0, 15);
    const std::string ppd = cupsd->FetchPpd("labels");
    const std::string options = cupsd->QueueDefaults("labels");
    if (old.rfind("NvL", 0) == 0) {
      EXPECT_NE(ppd.find("*DefaultPageSize: " + old + "\n"), std::string::npos);
      EXPECT_NE(options.find("media=" + old), std::string::npos) << options;
    } else {
      EXPECT_NE(ppd.find("*DefaultPageSize: 80X1\n"), std::string::npos);
      EXPECT_EQ(options.find("media=NvL"), std::string::npos) << options;
    }
  }

  std::unique_ptr<PrivateCupsd> cupsd;
  Scenario sc;
  Baseline base;
};

TEST_P(QueueKillSweep, AfterAKillTheNextRunLeavesDriverAndQueueAsAfterTheChange) {
  const QueueSweepCase& param = GetParam();
  CrashExpectation expect = JournalledChange(base, param.label, param.afterDone);
  expect.afterRerunCheck = [&](const TempTree& tree) { ExpectInStep(tree); };
  int points = SweepCrashes(sc, base, expect);
  ReportFigure("crash points: " + sc.title + ": " + std::to_string(points) +
               " kills, each followed by a next run, driver and queue in step, " + Verdict());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, QueueKillSweep,
    ::testing::Values(
        QueueSweepCase{"label add to a queue",
                       {"-P", "labels", "-n", "Tag", "-w", "30", "-h", "30"}, kAddStages, "Tag",
                       RerunEnd{}, 2},
        QueueSweepCase{"label replacement in a queue",
                       {"-P", "labels", "-n", "Old", "-w", "50", "-h", "40"},
                       WithJournalWrittenAgain(ReplaceStages()), "Old", RerunEnd{}, 1},
        QueueSweepCase{"label delete from a queue", {"-P", "labels", "-d", "Old"},
                       WithJournalWrittenAgain(DeleteStages()), "Old",
                       RerunEnd{1, "No custom label named 'Old'\n"}, 0}),
    SweepName);

}  // namespace
