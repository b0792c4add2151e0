#include "driver_labels.h"

#include <gtest/gtest.h>

namespace {

// Millimetres worked out from points show as typed: two decimals at most.
TEST(MillimetreTextTest, ShowsAtMostTwoDecimalsWithoutTrailingZeros) {
  const std::pair<double, const char*> cases[] = {
      {62, "62"},      {62.0008, "62"}, {99.9990, "100"}, {30.5, "30.5"}, {1.25, "1.25"},
      {1.4993, "1.5"}, {0, "0"},        {-0.001, "0"},    {0.005, "0.01"},
  };
  for (const auto& [mm, text] : cases) EXPECT_EQ(MillimetreText(mm), text) << mm;
}

}  // namespace
