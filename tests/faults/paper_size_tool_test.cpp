// The paper size tool's rewrites under failing system calls and kills: an
// add writes the label's media record and then records the label in four
// data files, a delete takes it out of five, one whole file at a time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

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

// The label "Old" is in every file, and the settings use it as media size.
void WriteLabelTree(const TempTree& tree) {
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
  if (symlink(RECORDING_SIBLING_PATH, tree.Path("kl6112a/lpd/nvsizetoolcups").c_str()) != 0) {
    ADD_FAILURE() << "cannot install the sibling stand-in: " << std::strerror(errno);
  }
}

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

std::string ErrorLine(int error) { return std::string(std::strerror(error)) + "\n"; }

// ---------------------------------------------------------------------------
// Adding "Tag": its media record, then the removal of any earlier "Tag"
// (which finds none), then the four data files in turn.

enum AddStage : size_t { kAddHeadParams, kAddTape, kAddLookup };

class LabelAddFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    sc.files = {kFunc, kRc, kPaperInf, kImaging, kDimension, kTape};
    sc.stages = {{StageKind::Read, kRc},          {StageKind::Replace, kTape},
                 {StageKind::Read, kFunc},        {StageKind::Replace, kFunc},
                 {StageKind::Replace, kPaperInf}, {StageKind::Replace, kImaging},
                 {StageKind::Replace, kDimension}};
    ASSERT_NO_FATAL_FAILURE(RequireStrace());
    ASSERT_NO_FATAL_FAILURE(TraceNormalRun(sc, &base));
    // The normal run recorded the label everywhere, newest first in the
    // function file and appended to the geometry files.
    EXPECT_EQ(LineWith(base.after.at(kFunc), "/Tag"), std::string(kNewId) + "/Tag");
    EXPECT_NE(LineWith(base.after.at(kFunc), "/Old"), "");
    for (const char* file : {kPaperInf, kImaging, kDimension}) {
      const std::string& text = *base.after.at(file);
      EXPECT_EQ(text.substr(0, base.before.at(file)->size()), *base.before.at(file)) << file;
      EXPECT_EQ(text.rfind(kNewId), base.before.at(file)->size()) << file;
    }
    ASSERT_TRUE(base.after.at(kTape).has_value());
    EXPECT_EQ(base.after.at(kTape)->size(), 132u);
  }

  Scenario sc = PaperTool("label add", {"-P", "q", "-n", "Tag", "-w", "30", "-h", "30"});
  Baseline base;
};

TEST_F(LabelAddFaults, EachFailedCallStopsTheAddWithEarlierFilesWhole) {
  int injected = SweepFaults(sc, base, [&](const StagedCall& c, int error,
                                           const TempTree& tree) -> std::optional<Outcome> {
    switch (c.stage) {
      case kAddHeadParams:
        // Head parameters that cannot be read change the label's geometry;
        // that is a matter of the geometry tests.
        return std::nullopt;
      case kAddTape: {
        // The media record is reported and the label recorded all the same;
        // the status tells that the label is incomplete.
        FileState state = base.after;
        state[kTape] = std::nullopt;
        const std::string reason = std::strerror(error);
        return Outcome{255, "Cannot write '" + tree.Path(kTape) + "': " + reason + "\n", "", state};
      }
      case kAddLookup:
        // A function file that cannot be opened holds no earlier "Tag": the
        // add goes on. One that cannot be read stops the run.
        if (c.kind == Kind::DataOpen) return Outcome{0, "", "", base.after};
        return Outcome{255, ErrorLine(error), "", ReplacedBefore(base, c.stage)};
      default:
        // A failed file of the addition: status only, the files before it
        // keep the label and it and those after are untouched.
        return Outcome{255, "", "", ReplacedBefore(base, c.stage)};
    }
  });
  ReportFigure("fault injection: " + sc.title + ": " + std::to_string(injected) +
               " faults injected, " + Verdict());
}

TEST_F(LabelAddFaults, KillAtAnyCallLeavesEachFileOldOrNewAndANextRunCompletesTheLabel) {
  CrashExpectation expect;
  expect.afterKill = [&](size_t stage) { return ReplacedBefore(base, stage); };
  // Whatever the killed run recorded, the next one removes it first; the
  // normalisation fails the test if two identifiers remain.
  expect.afterRerun = [&](size_t, const FileState&) { return base.after; };
  int points = SweepCrashes(sc, base, expect);
  ReportFigure("crash points: " + sc.title + ": " + std::to_string(points) +
               " kills, each followed by a clean run, " + Verdict());
}

// ---------------------------------------------------------------------------
// Deleting "Old": looked up in the function file, which is rewritten, looked
// up again in the paper information file, then that one, the settings,
// ImagingArea and PaperDimension rewritten in turn.

enum DeleteStage : size_t {
  kDeleteHeadParams,
  kDeleteLookupFunc,
  kDeleteFunc,
  kDeleteLookupPaperInf,
};

class LabelDeleteFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    sc.files = {kFunc, kRc, kPaperInf, kImaging, kDimension};
    sc.stages = {{StageKind::Read, kRc},          {StageKind::Read, kFunc},
                 {StageKind::Replace, kFunc},     {StageKind::Read, kPaperInf},
                 {StageKind::Replace, kPaperInf}, {StageKind::Replace, kRc},
                 {StageKind::Replace, kImaging},  {StageKind::Replace, kDimension}};
    ASSERT_NO_FATAL_FAILURE(RequireStrace());
    ASSERT_NO_FATAL_FAILURE(TraceNormalRun(sc, &base));
    // The normal run took the label out everywhere and reset the media size.
    for (const auto& [file, text] : base.after) {
      ASSERT_TRUE(text.has_value()) << file;
      EXPECT_EQ(text->find(kOldId), std::string::npos) << file;
    }
    EXPECT_EQ(LineWith(base.after.at(kRc), "MediaSize"), "MediaSize=80X1");
    const std::string& imaging = *base.before.at(kImaging);
    EXPECT_EQ(base.after.at(kImaging)->size(),
              imaging.size() - LineWith(imaging, kOldId).size() - 1);
  }

  Scenario sc = PaperTool("label delete", {"-P", "q", "-d", "Old"});
  Baseline base;
};

TEST_F(LabelDeleteFaults, EachFailedCallIsReportedWithEarlierFilesRewrittenAndLaterOnesUntouched) {
  int injected = SweepFaults(sc, base, [&](const StagedCall& c, int error,
                                           const TempTree& tree) -> std::optional<Outcome> {
    switch (c.stage) {
      case kDeleteHeadParams:
        // The head parameters are reported and not needed for a delete.
        if (c.kind == Kind::DataOpen) {
          return Outcome{0, "Not found '" + tree.Path(kRc) + "'\n", "", base.after};
        }
        return Outcome{0, "Cannot read '" + tree.Path(kRc) + "': " + std::strerror(error) + "\n",
                       "", base.after};
      case kDeleteLookupFunc:
      case kDeleteLookupPaperInf:
        // A file that cannot be opened holds no entry: the delete ends
        // there as done. One that cannot be read stops it with the reason.
        if (c.kind == Kind::DataOpen) return Outcome{0, "", "", ReplacedBefore(base, c.stage)};
        return Outcome{255, ErrorLine(error), "", ReplacedBefore(base, c.stage)};
      default:
        return Outcome{255, ErrorLine(error), "", ReplacedBefore(base, c.stage)};
    }
  });
  ReportFigure("fault injection: " + sc.title + ": " + std::to_string(injected) +
               " faults injected, " + Verdict());
}

TEST_F(LabelDeleteFaults, KillAtAnyCallLeavesEachFileOldOrNewAndANextRunSucceeds) {
  CrashExpectation expect;
  expect.afterKill = [&](size_t stage) { return ReplacedBefore(base, stage); };
  // A next run finds the label in the function file and finishes the
  // delete, unless the killed run had already rewritten the function file:
  // then it finds no label and changes nothing.
  expect.afterRerun = [&](size_t stage, const FileState& killed) {
    return stage > kDeleteFunc ? killed : base.after;
  };
  int points = SweepCrashes(sc, base, expect);
  ReportFigure("crash points: " + sc.title + ": " + std::to_string(points) +
               " kills, each followed by a clean run, " + Verdict());
}

}  // namespace
