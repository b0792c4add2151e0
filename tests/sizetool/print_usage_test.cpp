#include "print_usage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "reference_texts.h"

namespace {

std::string UsageText(const char* model) {
  testing::internal::CaptureStdout();
  PrintUsage("/usr/bin/nvsizetoollpr_x", model);
  return testing::internal::GetCapturedStdout();
}

TEST(PrintUsageTest, TheTextNamesTheModelAndItsDisplayName) {
  struct Case {
    const char* model;
    const char* display;  // empty for a model outside the table
  } cases[] = {
      {"kl6112a", "KL6112A"},
      {"kl6262axvz", "KL6262AXVZ"},
      {"mp8054", "MP8054"},
      {"", ""},
      {"kl9999z", ""},
      {"KL6112A", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    const std::string text = UsageText(c.model);
    // The second line: the version and, after a tab, a notice of one line.
    ASSERT_TRUE(text.starts_with(kSizeToolUsageHead)) << text;
    const size_t noticeEnd = text.find('\n', kSizeToolUsageHead.size());
    ASSERT_NE(noticeEnd, std::string::npos);
    EXPECT_GT(noticeEnd, kSizeToolUsageHead.size());
    // Without a model the examples show the program's own name.
    EXPECT_EQ(text.substr(noticeEnd + 1),
              SizeToolUsageRest(c.model, c.display, *c.model == '\0' ? "nvsizetoollpr_x" : ""));
  }
}

}  // namespace
