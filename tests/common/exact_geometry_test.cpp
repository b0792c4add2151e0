/*
 * Checks that six dimensions written as text read back to exactly the same doubles, and that text
 * of any other form is refused.
 */
#include "exact_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(ExactGeometryTest, RoundTripsAndRefusesAnythingElse) {
  LabelGeometry geometry{};
  geometry.width_mm = 30.5;
  // Not quite 0.3: with too few digits written, the sum and the third below would come back
  // changed.
  geometry.length_mm = 0.1 + 0.2;
  geometry.top_mm = 1.0 / 3;
  geometry.bottom_mm = -2;
  geometry.left_mm = 1e-300;
  geometry.right_mm = 12345.678;
  LabelGeometry read{};
  ASSERT_TRUE(ReadExactGeometry(ExactGeometryText(geometry).c_str(), read));
  EXPECT_EQ(read.width_mm, geometry.width_mm);
  EXPECT_EQ(read.length_mm, geometry.length_mm);
  EXPECT_EQ(read.top_mm, geometry.top_mm);
  EXPECT_EQ(read.bottom_mm, geometry.bottom_mm);
  EXPECT_EQ(read.left_mm, geometry.left_mm);
  EXPECT_EQ(read.right_mm, geometry.right_mm);
  // Wrong counts, a non-number, stray blanks and non-finite values; each must leave the output
  // alone.
  for (const char* text : {"", "1 2 3 4 5", "1 2 3 4 5 6 7", "1 2 3 4 5 x", "1  2 3 4 5 6",
                           " 1 2 3 4 5 6", "1 2 3 4 5 6 ", "1 2 3 4 5 inf", "1 2 3 4 5 nan"}) {
    LabelGeometry untouched{};
    EXPECT_FALSE(ReadExactGeometry(text, untouched)) << text;
    EXPECT_EQ(untouched.width_mm, 0);
  }
  EXPECT_FALSE(ReadExactGeometry(nullptr, read));
}

}  // namespace
