/*
 * Tests two helpers with fixed limits: SetFilePath stores a path in the request's buffer whole or
 * not at all, and TruncateToInt32 turns a double into an int32_t, clamping what does not fit.
 */
#include "label_request.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

TEST(SetFilePathTest, APathThatFitsIsStoredWhole) {
  LabelRequest request{};
  // With the terminator this path fills kPaperTextSize bytes; one character more is refused below.
  const std::string longest(kPaperTextSize - 1, 'p');
  ASSERT_TRUE(SetFilePath(request, longest));
  EXPECT_EQ(std::string(request.file_path), longest);
  ASSERT_TRUE(SetFilePath(request, "/short"));
  EXPECT_STREQ(request.file_path, "/short");
}

TEST(SetFilePathTest, APathTooLongIsRefusedAndTheBufferKept) {
  LabelRequest request{};
  ASSERT_TRUE(SetFilePath(request, "/kept"));
  errno = 0;
  EXPECT_FALSE(SetFilePath(request, std::string(kPaperTextSize, 'p')));
  EXPECT_EQ(errno, ENAMETOOLONG);
  EXPECT_STREQ(request.file_path, "/kept");
}

// Converting a NaN or an out-of-range double to an integer is undefined in C++, so such values
// need an answer of their own: the nearest limit, or 0 for NaN.
TEST(TruncateToInt32Test, TruncatesTowardZeroWithinTheRange) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    int32_t expected;
  } cases[] = {
      {30.9, 30},
      {-30.9, -30},
      {0.99, 0},
      {-0.99, 0},
      {2147483646.9, 2147483646},
      {-2147483647.9, -2147483647},
      {2147483647.5, INT32_MAX},
      {-2147483648.5, INT32_MIN},
      {1e300, INT32_MAX},
      {-1e300, INT32_MIN},
      {inf, INT32_MAX},
      {-inf, INT32_MIN},
      {std::nan(""), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TruncateToInt32(c.value), c.expected) << c.value;
  }
}

}  // namespace
