#include "handed_labels.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(HandedLabelsTest, LinesReadBackToTheSameLabels) {
  HandedLabel first{"NvL073E0641364F", {}, "Ship It"};
  first.geometry.width_mm = 62.5;
  first.geometry.length_mm = 100;
  first.geometry.top_mm = 1.5;
  first.geometry.bottom_mm = 0.1;
  first.geometry.left_mm = 1.25;
  first.geometry.right_mm = 0;
  // The name comes last: a tab or a slash in it reads back as it was.
  HandedLabel second{"NvL031E01413330", {}, "A\tB/C"};
  second.geometry.width_mm = 30;
  second.geometry.length_mm = 20.25;
  const std::string text = HandedLabelLine(first) + HandedLabelLine(second);
  EXPECT_EQ(HandedLabelLine(first), "NvL073E0641364F\t62.5 100 1.5 0.1 1.25 0\tShip It\n");

  std::vector<HandedLabel> read;
  ASSERT_TRUE(ReadHandedLabels(text, read));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].id, first.id);
  EXPECT_EQ(read[0].name, first.name);
  EXPECT_EQ(read[0].geometry.bottom_mm, 0.1);
  EXPECT_EQ(read[1].name, "A\tB/C");
  EXPECT_EQ(read[1].geometry.length_mm, 20.25);
  EXPECT_TRUE(ReadHandedLabels("", read));
}

TEST(HandedLabelsTest, ALineThatIsNoLabelIsRefused) {
  for (const char* text : {
           "NvL073E0641364F\t62 100 0 0 0 0\tShip It",     // no line feed
           "NvL073E0641364f\t62 100 0 0 0 0\tShip It\n",   // not an identifier
           "NvL073E0641364F\t62 100 0 0 0\tShip It\n",     // five dimensions
           "NvL073E0641364F\t62 nan 0 0 0 0\tShip It\n",   // not a number
           "NvL073E0641364F 62 100 0 0 0 0 Ship It\n",     // no tabs
       }) {
    std::vector<HandedLabel> read;
    EXPECT_FALSE(ReadHandedLabels(text, read)) << text;
  }
}

// The input of a sync: label lines with the identifiers of other models'
// labels among them, which only that reader takes.
TEST(HandedLabelsTest, KeepLinesStandAmongTheLabelsOfASync) {
  HandedLabel label{"NvL073E0641364F", {}, "keep"};
  label.geometry.width_mm = 62;
  label.geometry.length_mm = 100;
  const std::string text = KeptLabelLine("NvL031E01413330") + HandedLabelLine(label) +
                           KeptLabelLine("NvL031E01413331");
  EXPECT_EQ(KeptLabelLine("NvL031E01413330"), "keep\tNvL031E01413330\n");
  std::vector<HandedLabel> read;
  std::set<std::string> kept;
  ASSERT_TRUE(ReadHandedAndKeptLabels(text, read, kept));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].name, "keep");  // a label named "keep" is a label
  EXPECT_EQ(kept, (std::set<std::string>{"NvL031E01413330", "NvL031E01413331"}));
  EXPECT_FALSE(ReadHandedLabels(text, read));

  for (const char* bad : {"keep\tNvL031E0141333\n", "keep\tNvL031E01413330", "keep NvL031E01413330\n",
                          "keep\tNvL031E01413330\tx\n", "keep\t\n"}) {
    std::vector<HandedLabel> labels;
    std::set<std::string> ids;
    EXPECT_FALSE(ReadHandedAndKeptLabels(bad, labels, ids)) << bad;
  }
}

}  // namespace
