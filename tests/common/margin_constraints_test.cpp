/*
 * Checks which lines SetConstraints writes for a page size, comparing the whole text captured in a
 * memory stream.
 */
#include "margin_constraints.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// What SetConstraints writes for a page size of the given size.
std::string Constraints(const char* page_size, int size) {
  char* data = nullptr;
  size_t length = 0;
  FILE* fp = open_memstream(&data, &length);
  EXPECT_NE(fp, nullptr);
  if (fp == nullptr) return "";
  EXPECT_EQ(SetConstraints(fp, page_size, size), 0);
  // Closing flushes the stream and brings data and length up to date, so both are read only
  // afterwards.
  std::fclose(fp);
  std::string text(data, length);
  std::free(data);
  return text;
}

TEST(SetConstraintsTest, MarginsFromHalfTheSizeUpTo30) {
  struct Case {
    int size;
    int first;  // 31: no line
  } cases[] = {
      {INT_MIN, 3}, {-1, 3}, {0, 3}, {5, 3}, {6, 3},   {7, 4},   {8, 4},
      {9, 5},       {58, 29}, {59, 30}, {60, 30}, {61, 31}, {1000, 31}, {INT_MAX, 31},
  };
  for (const Case& c : cases) {
    std::string expected;
    // A size of 7 starts at 4, half of it rounded up, and gives 27 lines; 61 starts at 31, so the
    // loop adds none.
    for (int margin = c.first; margin <= 30; ++margin) {
      expected += "*UIConstraints:\t*NvMargin " + std::to_string(margin) +
                  "\t*PageSize NvL083E06471A2B/Shipping\n";
    }
    EXPECT_EQ(Constraints("NvL083E06471A2B/Shipping", c.size), expected) << c.size;
  }
}

}  // namespace
