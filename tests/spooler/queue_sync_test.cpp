// The queue's custom page sizes against the driver's labels: found again
// whatever the name holds, and a sync that keeps other models' labels.
#include "queue_sync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "label_geometry.h"
#include "ppd_page_sizes.h"

namespace {

const char kPpd[] =
    "*PPD-Adobe: \"4.3\"\n"
    "*LanguageEncoding: ISOLatin1\n"
    "*OpenUI *PageSize/Media Size: PickOne\n"
    "*DefaultPageSize: 80X1\n"
    "*PageSize 80X1/80mm: \"<</PageSize[226.77 283.46]/ImagingBBox null>>setpagedevice\"\n"
    "*CloseUI: *PageSize\n"
    "*OpenUI *PageRegion: PickOne\n"
    "*DefaultPageRegion: 80X1\n"
    "*PageRegion 80X1/80mm: \"<</PageSize[226.77 283.46]/ImagingBBox null>>setpagedevice\"\n"
    "*CloseUI: *PageRegion\n"
    "*DefaultImageableArea: 80X1\n"
    "*ImageableArea 80X1/80mm: \"4.25 0.00 222.52 283.46\"\n"
    "*DefaultPaperDimension: 80X1\n"
    "*PaperDimension 80X1/80mm: \"226.77 283.46\"\n";

HandedLabel Label(const std::string& id, const std::string& name, double width = 62) {
  HandedLabel label{id, {}, name};
  label.geometry.width_mm = width;
  label.geometry.length_mm = 100;
  label.geometry.top_mm = 1.5;
  label.geometry.bottom_mm = 1.5;
  label.geometry.left_mm = 1.25;
  label.geometry.right_mm = 1;
  return label;
}

// Names whose bytes are also the PPD's own punctuation: a quote in the
// translation (written as it is), a colon (written as hexadecimal), a slash
// and an asterisk. A label name holds no "/", but another writer's
// translation may.
TEST(QueueSyncTest, AnAddedLabelIsFoundAgainWhateverItsNameHolds) {
  for (const char* name : {"Say \"hi\"", "4\" x 6\"", "a:b", "x/y", "*star", "\"", "a\"b:c/d*"}) {
    const HandedLabel label = Label("NvL0D3E0640A1B2", name);
    const LabelPageSize size = PageSizeOf(label);
    const std::string ppd = AddLabelPageSize(kPpd, size);
    EXPECT_TRUE(HasLabelPageSize(ppd, size)) << name;
    EXPECT_TRUE(QueueShows(ppd, label)) << name;
    EXPECT_EQ(LabelKeywordsNamed(ppd, name), std::set<std::string>{label.id}) << name;
    EXPECT_TRUE(PlanSync(ppd, {label}).empty()) << name;
    // What is written stays as it was: the name's quote as it is.
    if (std::string(name) == "Say \"hi\"") {
      EXPECT_NE(ppd.find("*PaperDimension NvL0D3E0640A1B2/Say \"hi\": \"175.75 283.46\"\n"),
                std::string::npos);
    }
    // Other figures under the same name are a correction, not a match.
    const HandedLabel wider = Label("NvL0D3E0640A1B2", name, 63);
    EXPECT_FALSE(QueueShows(ppd, wider)) << name;
    const SyncChanges changes = PlanSync(ppd, {wider});
    ASSERT_EQ(changes.corrected.size(), 1u) << name;
    EXPECT_TRUE(changes.added.empty() && changes.removed.empty()) << name;
  }
}

TEST(QueueSyncTest, ImageableAreaFiguresMayDifferByTheirRounding) {
  const HandedLabel label = Label("NvL0D3E0640A1B2", "Tag");
  const LabelPageSize size = PageSizeOf(label);
  const std::string ppd = AddLabelPageSize(kPpd, size);
  const std::string line = "\"" + size.area[0] + " ";
  const struct {
    std::string first;  // the first figure as shown
    bool shown;
  } cases[] = {
      {size.area[0], true},
      {std::to_string(std::stod(size.area[0]) + 0.01), true},
      {std::to_string(std::stod(size.area[0]) + 0.02), false},
      {"x", false},
  };
  for (const auto& c : cases) {
    std::string shown = ppd;
    const size_t at = shown.find(line, shown.find("*ImageableArea NvL"));
    shown.replace(at + 1, size.area[0].size(), c.first);
    EXPECT_EQ(QueueShows(shown, label), c.shown) << c.first;
  }
}

// The label as a sync gets it: its geometry read back from the figures in
// points of the driver's lines, as the paper size tool reads them.
HandedLabel ReadBack(const HandedLabel& label) {
  const auto dimension = PaperDimensionFigures(label.geometry);
  const auto area = ImagingAreaFigures(label.geometry);
  auto mm = [](double points) { return points * 25.4 / 72; };
  const double width = std::stod(dimension[0]), length = std::stod(dimension[1]);
  HandedLabel back{label.id, {}, label.name};
  back.geometry.width_mm = mm(width);
  back.geometry.length_mm = mm(length);
  back.geometry.left_mm = mm(std::stod(area[0]));
  back.geometry.top_mm = mm(std::stod(area[1]));
  back.geometry.right_mm = mm(width - std::stod(area[2]));
  back.geometry.bottom_mm = mm(length - std::stod(area[3]));
  return back;
}

// An addition has the label's exact geometry, a sync the driver's points:
// both give the same lines for a geometry of at most two decimals, margin
// constraints included, and the same constraints for any length of the
// same figures, also where its whole millimetres lie on a rounding's edge.
TEST(QueueSyncTest, AnAdditionAndASyncGiveALabelTheSameLines) {
  std::string ppd = std::string(kPpd) + "*OpenUI *NvMargin/Margin: PickOne\n*DefaultNvMargin: 3\n";
  for (int margin = 3; margin <= 30; ++margin) {
    ppd += "*NvMargin " + std::to_string(margin) + "/" + std::to_string(margin) + " mm: \"\"\n";
  }
  ppd += "*CloseUI: *NvMargin\n";
  auto added_and_synced = [&ppd](const HandedLabel& label) {
    std::string synced = ppd;
    ApplySync(synced, PlanSync(ppd, {ReadBack(label)}));
    return std::make_pair(AddLabelPageSize(ppd, PageSizeOf(label)), synced);
  };

  const struct {
    double width, length, top, bottom, left, right;
    std::string area;  // the *ImageableArea both give
  } geometries[] = {
      {30.5, 40.25, 3, 2, 1.5, 1.25, "4.25 5.67 82.91 105.59"},
      {62, 57, 1.5, 1.5, 1.25, 1, "3.54 4.25 172.91 157.32"},
      {40, 30, 0, 0, 0, 0, "0.00 0.00 113.39 85.04"},
      {102.01, 20.25, 0.01, 9.99, 0.35, 2.65, "0.99 28.32 281.65 57.37"},
  };
  for (const auto& g : geometries) {
    HandedLabel label = Label("NvL0D3E0640A1B2", "Edge");
    label.geometry = {0, g.width, g.length, g.top, g.bottom, g.left, g.right, 0, 0, 0, 0};
    const auto [added, synced] = added_and_synced(label);
    EXPECT_EQ(synced, added) << g.area;
    EXPECT_NE(added.find("*ImageableArea NvL0D3E0640A1B2/Edge: \"" + g.area + "\"\n"),
              std::string::npos)
        << g.area;
  }

  const struct {
    double length_mm;
    int whole;  // the millimetres the constraints are for
  } lengths[] = {{30, 30}, {20.25, 20}, {58.996, 59}, {58.994, 59}, {56.996, 56},
                 {57.004, 57}, {99.999, 100}};
  for (const auto& c : lengths) {
    HandedLabel label = Label("NvL0D3E0640A1B2", "Edge");
    label.geometry.length_mm = c.length_mm;
    EXPECT_EQ(PageSizeOf(label).length_mm, c.whole) << c.length_mm;
    EXPECT_EQ(PageSizeOf(ReadBack(label)).length_mm, c.whole) << c.length_mm;
  }
}

TEST(QueueSyncTest, ASyncKeepsWhatOtherModelsKnowAndRemovesTheRest) {
  const HandedLabel ours = Label("NvL0D3E0640A1B2", "Ours");
  const HandedLabel theirs = Label("NvL0D3E0640A1B3", "Theirs");
  const HandedLabel stale = Label("NvL0D3E0640A1B4", "Stale");
  std::string ppd = kPpd;
  for (const HandedLabel& label : {theirs, stale}) ppd = AddLabelPageSize(ppd, PageSizeOf(label));

  const SyncChanges changes = PlanSync(ppd, {ours}, {theirs.id});
  ASSERT_EQ(changes.added.size(), 1u);
  EXPECT_EQ(changes.added[0].id, ours.id);
  EXPECT_EQ(changes.removed, std::set<std::string>{stale.id});
  ApplySync(ppd, changes);
  EXPECT_EQ(LabelKeywords(ppd), (std::set<std::string>{ours.id, theirs.id}));
  EXPECT_TRUE(PlanSync(ppd, {ours}, {theirs.id}).empty());
  // A kept keyword that is not there is not added.
  EXPECT_TRUE(PlanSync(ppd, {ours}, {theirs.id, "NvL0D3E0640A1B5"}).empty());
}

}  // namespace
