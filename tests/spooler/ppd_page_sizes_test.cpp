#include "ppd_page_sizes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "custom_tape.h"

namespace {

// A small PPD: two sizes of its own, one of them the default.
const char kPpd[] =
    "*PPD-Adobe: \"4.3\"\n"
    "*OpenUI *PageSize/Media Size: PickOne\n"
    "*OrderDependency: 10 AnySetup *PageSize\n"
    "*DefaultPageSize: 80X1\n"
    "*PageSize 58X1/58mm: \"<</PageSize[164.41 283.46]/ImagingBBox null>>setpagedevice\"\n"
    "*PageSize 80X1/80mm: \"<</PageSize[226.77 283.46]/ImagingBBox null>>setpagedevice\"\n"
    "*CloseUI: *PageSize\n"
    "*OpenUI *PageRegion: PickOne\n"
    "*DefaultPageRegion: 80X1\n"
    "*PageRegion 58X1/58mm: \"<</PageSize[164.41 283.46]/ImagingBBox null>>setpagedevice\"\n"
    "*PageRegion 80X1/80mm: \"<</PageSize[226.77 283.46]/ImagingBBox null>>setpagedevice\"\n"
    "*CloseUI: *PageRegion\n"
    "*DefaultImageableArea: 80X1\n"
    "*ImageableArea 58X1/58mm: \"4.25 0.00 160.16 283.46\"\n"
    "*ImageableArea 80X1/80mm: \"4.25 0.00 222.52 283.46\"\n"
    "*DefaultPaperDimension: 80X1\n"
    "*PaperDimension 58X1/58mm: \"164.41 283.46\"\n"
    "*PaperDimension 80X1/80mm: \"226.77 283.46\"\n"
    "*% end\n";

LabelPageSize Label(const std::string& id, const std::string& name) {
  return {id, name, "85.04", "85.04", {"4.25", "8.50", "80.79", "76.54"}, 30};
}

// The keywords the PPD shows under name, removed.
int RemoveNamed(std::string& ppd, const std::string& name) {
  const std::set<std::string> keywords = LabelKeywordsNamed(ppd, name);
  return RemoveLabelPageSizes(ppd, keywords) ? static_cast<int>(keywords.size()) : 0;
}

// The four lines a label gets, in their places.
std::string WithLabel(std::string ppd, const std::string& id, const std::string& text) {
  auto insert_after = [&](const std::string& anchor, const std::string& line) {
    size_t at = ppd.find(anchor);
    at = ppd.find('\n', at) + 1;
    ppd.insert(at, line);
  };
  const std::string page = ": \"<</PageSize[85.04 85.04]/ImagingBBox null>>setpagedevice\"\n";
  insert_after("*PageSize 80X1", "*PageSize " + id + "/" + text + page);
  insert_after("*PageRegion 80X1", "*PageRegion " + id + "/" + text + page);
  insert_after("*ImageableArea 80X1", "*ImageableArea " + id + "/" + text +
                                          ": \"4.25 8.50 80.79 76.54\"\n");
  insert_after("*PaperDimension 80X1", "*PaperDimension " + id + "/" + text + ": \"85.04 85.04\"\n");
  return ppd;
}

// A PPD with the margin option, its choices and constraints of its own,
// one of them on a label that is not added here.
std::string MarginPpd(int last_choice) {
  std::string ppd = std::string(kPpd) +
                    "*OpenUI *NvMargin/Margin: PickOne\n"
                    "*DefaultNvMargin: 3\n";
  for (int i = 0; i <= last_choice; ++i) {
    ppd += "*NvMargin " + std::to_string(i) + "/" + std::to_string(i) + " mm: \"\"\n";
  }
  return ppd + "*CloseUI: *NvMargin\n"
               "*UIConstraints: *NvMargin 30 *PageSize 58X1\n"
               "*cupsUIConstraints other: \"*NvMargin 29\n*PageSize NvL053C064A1B2E\"\n"
               "*% end of margins\n";
}

TEST(PpdPageSizesTest, MarginConstraintsComeAndGoWithTheLabel) {
  const std::string id = "NvL0D1E01E4667B";
  LabelPageSize label = Label(id, "Box");
  label.length_mm = 30;  // margins from 15 up are too wide for it
  auto constraints = [&](int first, int last) {
    std::string lines;
    for (int i = first; i <= last; ++i) {
      lines += "*UIConstraints:\t*NvMargin " + std::to_string(i) + "\t*PageSize " + id + "\n";
    }
    return lines;
  };
  struct Case {
    std::string ppd;
    std::string lines;  // the constraint lines the label gets
  } cases[] = {
      {MarginPpd(30), constraints(15, 30)},
      {MarginPpd(20), constraints(15, 20)},  // only for margins the PPD offers
      {kPpd, ""},                            // no margin option, no constraint
  };
  for (const Case& c : cases) {
    const std::string added = AddLabelPageSize(c.ppd, label);
    std::string expected = WithLabel(c.ppd, id, "Box");
    // After the PPD's last constraint.
    const size_t end = expected.find("*% end of margins");
    if (end != std::string::npos) expected.insert(end, c.lines);
    EXPECT_EQ(added, expected);
    EXPECT_TRUE(HasLabelPageSize(added, label));
    // A constraint line missing counts as the label missing.
    if (!c.lines.empty()) {
      std::string cut = added;
      const std::string line = "*UIConstraints:\t*NvMargin 17\t*PageSize " + id + "\n";
      cut.erase(cut.find(line), line.size());
      EXPECT_FALSE(HasLabelPageSize(cut, label));
    }
    std::string removed = added;
    EXPECT_TRUE(RemoveLabelPageSizes(removed, {id}));
    EXPECT_EQ(removed, c.ppd);
  }

  // Every constraint that names a removed label goes, whoever wrote it;
  // the others stay.
  std::string ppd = MarginPpd(30);
  EXPECT_TRUE(RemoveLabelPageSizes(ppd, {"NvL053C064A1B2E"}));
  std::string expected = MarginPpd(30);
  const size_t from = expected.find("*cupsUIConstraints");
  expected.erase(from, expected.find("*% end of margins") - from);
  EXPECT_EQ(ppd, expected);
}

TEST(PpdPageSizesTest, LabelIdentifierShape) {
  EXPECT_TRUE(IsLabelIdentifier("NvL083E06471A2B"));
  for (const char* keyword : {"NvL083E06471A2", "NvL083E06471A2BC", "NvL083e06471A2B",
                              "nvL083E06471A2B", "80X1", ""}) {
    EXPECT_FALSE(IsLabelIdentifier(keyword)) << keyword;
  }
}

TEST(PpdPageSizesTest, AdditionPutsFourEntriesAfterTheirKind) {
  const std::string added = AddLabelPageSize(kPpd, Label("NvL0D1E01E4667B", "Box: 30\xC3\xA9"));
  EXPECT_EQ(added, WithLabel(kPpd, "NvL0D1E01E4667B", "Box<3A> 30<E9>"));
  EXPECT_TRUE(HasLabelPageSize(added, Label("NvL0D1E01E4667B", "Box: 30\xC3\xA9")));
  EXPECT_FALSE(HasLabelPageSize(kPpd, Label("NvL0D1E01E4667B", "Box: 30\xC3\xA9")));
  // The same identifier again replaces its entries.
  LabelPageSize bigger = Label("NvL0D1E01E4667B", "Box: 30\xC3\xA9");
  bigger.width = "90.00";
  const std::string again = AddLabelPageSize(added, bigger);
  EXPECT_EQ(again.find("85.04 85.04]"), std::string::npos);
  EXPECT_EQ(again.find("*PaperDimension NvL0D1E01E4667B"),
            again.rfind("*PaperDimension NvL0D1E01E4667B"));
  EXPECT_NE(again.find("*PaperDimension NvL0D1E01E4667B/Box<3A> 30<E9>: \"90.00 85.04\""),
            std::string::npos);
}

TEST(PpdPageSizesTest, AdditionToAPpdWithoutSuchEntries) {
  // Choices before their *CloseUI, the others after their default, or at
  // the end; a last line without its newline gets one first.
  const std::string ppd =
      "*PPD-Adobe: \"4.3\"\r\n*OpenUI *PageSize: PickOne\r\n*CloseUI: *PageSize\r\n"
      "*DefaultImageableArea: X\r\n*Last: \"1\"";
  EXPECT_EQ(AddLabelPageSize(ppd, Label("NvL010100100000", "A")),
            "*PPD-Adobe: \"4.3\"\r\n*OpenUI *PageSize: PickOne\r\n"
            "*PageSize NvL010100100000/A: \"<</PageSize[85.04 85.04]/ImagingBBox null>>setpagedevice\"\r\n"
            "*CloseUI: *PageSize\r\n"
            "*DefaultImageableArea: X\r\n"
            "*ImageableArea NvL010100100000/A: \"4.25 8.50 80.79 76.54\"\r\n"
            "*Last: \"1\"\r\n"
            "*PageRegion NvL010100100000/A: \"<</PageSize[85.04 85.04]/ImagingBBox null>>setpagedevice\"\r\n"
            "*PaperDimension NvL010100100000/A: \"85.04 85.04\"\r\n");
}

TEST(PpdPageSizesTest, RemovalTakesOnlyCustomLabelsOfThatName) {
  // Two labels named "58mm" (as the PPD's own size is shown) and another.
  std::string ppd = WithLabel(kPpd, "NvL043C064A1B2C", "58mm");
  ppd = WithLabel(ppd, "NvL043C064A1B2D", "58mm");
  ppd = WithLabel(ppd, "NvL053C064A1B2E", "Other");
  std::string expected = WithLabel(kPpd, "NvL053C064A1B2E", "Other");
  EXPECT_EQ(RemoveNamed(ppd, "58mm"), 2);
  EXPECT_EQ(ppd, expected);
  EXPECT_EQ(RemoveNamed(ppd, "58mm"), 0);
  EXPECT_EQ(RemoveNamed(ppd, "Othe"), 0);
  EXPECT_EQ(ppd, expected);
  EXPECT_EQ(RemoveNamed(ppd, "Other"), 1);
  EXPECT_EQ(ppd, kPpd);
}

TEST(PpdPageSizesTest, RemovalMatchesTheDecodedNameInThePpdsEncoding) {
  std::string ppd = WithLabel(kPpd, "NvL063C064A1B2C", "a<3A>b <E9>");
  EXPECT_EQ(RemoveNamed(ppd, "a:b \xC3\xA9"), 1);
  EXPECT_EQ(ppd, kPpd);
  // A name the PPD cannot hold matches nothing: "?" stands for any loss.
  ppd = WithLabel(kPpd, "NvL063C064A1B2C", "Box ?5");
  EXPECT_EQ(LabelKeywordsNamed(ppd, "Box ?5"), std::set<std::string>{"NvL063C064A1B2C"});
  EXPECT_EQ(LabelKeywordsNamed(ppd, "Box \xE2\x82\xAC" "5"), std::set<std::string>{});
  // A label removed by its identifier goes whatever its name.
  ppd = WithLabel(kPpd, "NvL063C064A1B2C", "??");
  EXPECT_TRUE(RemoveLabelPageSizes(ppd, {"NvL063C064A1B2C"}));
  EXPECT_EQ(ppd, kPpd);
  EXPECT_FALSE(RemoveLabelPageSizes(ppd, {"NvL063C064A1B2C"}));
  EXPECT_FALSE(RemoveLabelPageSizes(ppd, {}));
}

TEST(PpdPageSizesTest, RemovedDefaultFallsBackTo80X1OrTheFirstSize) {
  const std::string id = "NvL043C064A1B2C";
  auto defaulted = [&](std::string ppd, const std::string& to) {
    for (const char* main : {"PageSize", "PageRegion", "ImageableArea", "PaperDimension"}) {
      const std::string line = "*Default" + std::string(main) + ": 80X1\n";
      ppd.replace(ppd.find(line), line.size(), "*Default" + std::string(main) + ": " + to + "\n");
    }
    return ppd;
  };
  std::string ppd = defaulted(WithLabel(kPpd, id, "Tag"), id);
  EXPECT_EQ(RemoveNamed(ppd, "Tag"), 1);
  EXPECT_EQ(ppd, kPpd);

  // Without 80X1 the first size left takes its place.
  std::string no80 = kPpd;
  for (size_t at; (at = no80.find("80X1/80mm")) != std::string::npos;) {
    no80.erase(no80.rfind('\n', at) + 1, no80.find('\n', at) - no80.rfind('\n', at));
  }
  ppd = defaulted(WithLabel(no80, "NvL043C064A1B2C", "Tag"), id);
  EXPECT_EQ(RemoveNamed(ppd, "Tag"), 1);
  EXPECT_EQ(ppd, defaulted(no80, "58X1"));

  // A label that replaces the removed one takes over its defaults; a
  // successor the PPD does not have is no default.
  const std::string next = "NvL043C064A1B2D";
  ppd = defaulted(WithLabel(WithLabel(kPpd, id, "Tag"), next, "Tag"), id);
  EXPECT_TRUE(RemoveLabelPageSizes(ppd, {id}, next));
  EXPECT_EQ(ppd, defaulted(WithLabel(kPpd, next, "Tag"), next));
  ppd = defaulted(WithLabel(kPpd, id, "Tag"), id);
  EXPECT_TRUE(RemoveLabelPageSizes(ppd, {id}, next));
  EXPECT_EQ(ppd, kPpd);
}

TEST(PpdPageSizesTest, StatementsOverSeveralLinesGoWhole) {
  const std::string ppd = std::string(kPpd) +
                          "*PageSize NvL043C064A1B2C/Tag: \"<</PageSize[1 2]\n"
                          "/ImagingBBox null>>setpagedevice\"\n"
                          "*End\n"
                          "*Other: 1\n";
  std::string removed = ppd;
  EXPECT_EQ(RemoveNamed(removed, "Tag"), 1);
  EXPECT_EQ(removed, std::string(kPpd) + "*Other: 1\n");
}

}  // namespace

namespace {

TEST(PpdPageSizesTest, PutLeavesAPpdThatHoldsExactlyTheLabel) {
  const LabelPageSize label = Label("NvL0D1E01E4667B", "Box");
  std::string ppd = kPpd;
  ASSERT_TRUE(PutLabelPageSize(ppd, label));
  EXPECT_EQ(ppd, AddLabelPageSize(kPpd, label));
  // Not moved behind a label added later, which an addition would do.
  ppd = WithLabel(WithLabel(kPpd, "NvL0D1E01E4667B", "Box"), "NvL0D1E01E4667C", "Other");
  const std::string held = ppd;
  EXPECT_FALSE(PutLabelPageSize(ppd, label));
  EXPECT_EQ(ppd, held);

  // Other figures, or a line of its keyword that the label does not get,
  // are replaced.
  LabelPageSize wider = label;
  wider.width = "90.00";
  EXPECT_TRUE(PutLabelPageSize(ppd, wider));
  EXPECT_TRUE(HasLabelPageSize(ppd, wider));
  ppd = held + "*UIConstraints: *NvMargin 3 *PageSize NvL0D1E01E4667B\n";
  EXPECT_TRUE(PutLabelPageSize(ppd, label));
  EXPECT_EQ(ppd, held);
}

// A default may name a removed label by its keyword or by the media name
// the server derives from its *PaperDimension (85.04 points: 30.00 mm).
TEST(PpdPageSizesTest, RemovalMovesDefaultsThatNameTheSizeByItsMediaName) {
  const std::string id = "NvL043C064A1B2C";
  const std::string with = WithLabel(kPpd, id, "Tag");
  const struct {
    std::string value;
    bool moves;
  } cases[] = {
      {id, true},
      {"custom_30x30mm_30x30mm", true},
      {"om_square_30x30mm", true},
      {"custom_30.01x30mm_30.01x30mm", true},  // within 0.01 mm
      {"custom_29.98x30mm_29.98x30mm", false},
      {"custom_30.02x30mm_30.02x30mm", false},
      {"custom_30x31mm_30x31mm", false},
      {"custom_1.18x1.18in_1.18x1.18in", false},  // 29.97 mm
      {"58X1", false},
      {"30x30mm", false},
  };
  for (const auto& c : cases) {
    std::string ppd = with;
    ppd.replace(ppd.find("*DefaultPageSize: 80X1"), 22, "*DefaultPageSize: " + c.value);
    std::string expected = kPpd;
    if (!c.moves) expected.replace(expected.find("*DefaultPageSize: 80X1"), 22, "*DefaultPageSize: " + c.value);
    EXPECT_TRUE(RemoveLabelPageSizesAndNames(ppd, {id}));
    EXPECT_EQ(ppd, expected) << c.value;
  }
  // The removal of old keeps to keywords.
  std::string ppd = with;
  ppd.replace(ppd.find("*DefaultPageSize: 80X1"), 22, "*DefaultPageSize: custom_30x30mm_30x30mm");
  EXPECT_TRUE(RemoveLabelPageSizes(ppd, {id}));
  EXPECT_NE(ppd.find("*DefaultPageSize: custom_30x30mm_30x30mm\n"), std::string::npos);
}

TEST(PpdPageSizesTest, MediaNamesStateTheirDimensions) {
  const struct {
    const char* name;
    bool reads;
    double width, length;
  } cases[] = {
      {"custom_50x30mm_50x30mm", true, 50, 30},
      {"custom_62.5x30.25mm_62.5x30.25mm", true, 62.5, 30.25},
      {"om_small-photo_100x150mm", true, 100, 150},
      {"na_index-4x6_4x6in", true, 101.6, 152.4},
      {"custom_my_name_2x1in", true, 50.8, 25.4},  // the name part may hold "_"
      {"custom_50x30mm", false, 0, 0},              // no name part
      {"_x_50x30mm", false, 0, 0},
      {"Custom_x_50x30mm", false, 0, 0},
      {"custom_x_50x30cm", false, 0, 0},
      {"custom_x_50x-30mm", false, 0, 0},
      {"custom_x_+50x30mm", false, 0, 0},
      {"custom_x_50x30", false, 0, 0},
      {"custom_x_x30mm", false, 0, 0},
      {"custom_x_50x30x1mm", false, 0, 0},
      {"custom_x_1e2x30mm", false, 0, 0},
      {"NvL043C064A1B2C", false, 0, 0},
  };
  for (const auto& c : cases) {
    double width = 0, length = 0;
    EXPECT_EQ(MediaNameDimensions(c.name, width, length), c.reads) << c.name;
    EXPECT_DOUBLE_EQ(width, c.width) << c.name;
    EXPECT_DOUBLE_EQ(length, c.length) << c.name;
  }
}

TEST(PpdPageSizesTest, ADefaultIsSetInPlaceOrAddedBeforeItsEntries) {
  struct Case {
    std::string ppd, main, value, expected;
    bool changes;
  } cases[] = {
      {kPpd, "DefaultPageRegion", "58X1",
       [] {
         std::string e = kPpd;
         e.replace(e.find("*DefaultPageRegion: 80X1"), 24, "*DefaultPageRegion: 58X1");
         return e;
       }(),
       true},
      {kPpd, "DefaultPageRegion", "80X1", kPpd, false},
      {"*PPD-Adobe: \"4.3\"\r\n*DefaultPaperDimension:80X1\r\n", "DefaultPaperDimension", "X",
       "*PPD-Adobe: \"4.3\"\r\n*DefaultPaperDimension: X\r\n", true},
      {"*PPD-Adobe: \"4.3\"\r\n*PaperDimension A/A: \"1 2\"\r\n", "DefaultPaperDimension", "A",
       "*PPD-Adobe: \"4.3\"\r\n*DefaultPaperDimension: A\r\n*PaperDimension A/A: \"1 2\"\r\n",
       true},
      {"*PPD-Adobe: \"4.3\"", "DefaultPageSize", "A",
       "*PPD-Adobe: \"4.3\"\n*DefaultPageSize: A\n", true},
  };
  for (Case& c : cases) {
    EXPECT_EQ(SetPpdDefault(c.ppd, c.main, c.value), c.changes) << c.expected;
    EXPECT_EQ(c.ppd, c.expected);
    EXPECT_EQ(PpdDefault(c.ppd, c.main), c.value);
  }
}

}  // namespace

namespace {

// Each label added on its own, one after the other.
std::string OneAfterAnother(std::string ppd, const std::vector<LabelPageSize>& labels) {
  for (const LabelPageSize& label : labels) ppd = AddLabelPageSize(ppd, label);
  return ppd;
}

}  // namespace

// Many labels at once (a sync) give the PPD that adding them one after the
// other gives, wherever the PPD makes each kind of entry go.
TEST(PpdPageSizesTest, ManyLabelsAtOnceGiveTheTextOfOneAdditionAfterAnother) {
  const std::string a = "NvL0D1E01E4667B", b = "NvL053C064A1B2E", c = "NvL0A0A0A0A0A0A";
  // b's earlier entries sit last among their kind, behind a comment, so that
  // where a goes depends on b's being still there.
  const std::string old_b =
      "*PageSize 80X1/80mm: \"<</PageSize[226.77 283.46]/ImagingBBox null>>setpagedevice\"\n"
      "*% a comment between\n"
      "*PageSize " + b + "/Old: \"<</PageSize[1 2]/ImagingBBox null>>setpagedevice\"\n";
  std::string with_old_b = kPpd;
  with_old_b.replace(with_old_b.find("*PageSize 80X1"), with_old_b.find("*CloseUI: *PageSize") -
                                                            with_old_b.find("*PageSize 80X1"),
                     old_b);
  with_old_b += "*UIConstraints: *NvMargin 20 *PageSize " + b + "\n";
  struct Case {
    const char* what;
    std::string ppd;
  } cases[] = {
      {"entries of each kind", kPpd},
      {"earlier entries of a later label", with_old_b},
      {"no entries: before *CloseUI, after the default, at the end",
       "*PPD-Adobe: \"4.3\"\n*OpenUI *PageSize: PickOne\n*DefaultPageSize: 80X1\n"
       "*CloseUI: *PageSize\n*DefaultImageableArea: 80X1\n*% tail\n"},
      {"margin constraints after the PPD's own", MarginPpd(30)},
      {"margin constraints after the option",
       "*PPD-Adobe: \"4.3\"\n*OpenUI *NvMargin: PickOne\n*NvMargin 20/20: \"\"\n"
       "*NvMargin 25/25: \"\"\n*CloseUI: *NvMargin\n*% tail\n"},
      {"a last constraint that never closes",
       "*PPD-Adobe: \"4.3\"\n*OpenUI *NvMargin: PickOne\n*NvMargin 20/20: \"\"\n"
       "*CloseUI: *NvMargin\n*UIConstraints: \"*NvMargin 20 *PageSize 80X1\n"},
      {"CRLF, no last line ending",
       "*PPD-Adobe: \"4.3\"\r\n*DefaultPageSize: 80X1\r\n*PageSize 80X1/80mm: \"x\"\r\n*% end"},
      {"a last value that never closes",
       "*PPD-Adobe: \"4.3\"\n*PageSize 80X1/80mm: \"x\"\n*Note: \"runs on\nto the end\n"},
      {"an earlier entry that never closes",
       "*PPD-Adobe: \"4.3\"\n*PageSize 80X1/80mm: \"x\"\n*PageSize " + a + "/A: \"runs on\n"},
      {"an entry that never closes, last of its kind",
       "*PPD-Adobe: \"4.3\"\n*PageSize 80X1/80mm: \"runs on\n"},
      {"one kind after a default, the next before the same *CloseUI",
       "*PPD-Adobe: \"4.3\"\n*DefaultPageSize: 80X1\n*CloseUI: *ImageableArea\n"},
      {"nothing but the header", "*PPD-Adobe: \"4.3\"\n"},
  };
  LabelPageSize short_b = Label(b, "B: short");
  short_b.length_mm = 12;
  const std::vector<LabelPageSize> labels = {Label(a, "A"), short_b, Label(c, "C \"quoted\""),
                                             Label(a, "A again")};
  for (const Case& test : cases) {
    EXPECT_EQ(AddLabelPageSizes(test.ppd, labels), OneAfterAnother(test.ppd, labels)) << test.what;
    EXPECT_EQ(AddLabelPageSizes(test.ppd, {}), test.ppd) << test.what;
  }
}

// The entries of labels added at once stand in the order of the labels,
// each kind together after the PPD's own.
TEST(PpdPageSizesTest, LabelsAddedAtOnceFollowEachOtherInTheirOrder) {
  const std::string a = "NvL0D1E01E4667B", b = "NvL053C064A1B2E";
  EXPECT_EQ(AddLabelPageSizes(kPpd, {Label(a, "A"), Label(b, "B")}),
            WithLabel(WithLabel(kPpd, b, "B"), a, "A"));
}
