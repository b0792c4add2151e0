#include "handed_labels.h"

#include <gtest/gtest.h>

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

}  // namespace
