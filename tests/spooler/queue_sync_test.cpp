// The queue's custom page sizes against the driver's labels: found again
// whatever the name holds, and a sync that keeps other models' labels.
#include "queue_sync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
