/*
 * Checks that a run without arguments succeeds and prints only the usage header.
 */
#include "labelconf_fixture.h"

namespace {

TEST_F(LabelConfTest, RunWithoutArgumentsPrintsTheUsageHeader) {
  RunResult result = Run({});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, LabelConfUsageHeader("nvlabelconf_kl6112a"));
  EXPECT_EQ(result.err, "");
}

}  // namespace
