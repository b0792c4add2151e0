#include "labelconf_fixture.h"

namespace {

TEST_F(LabelConfTest, RunWithoutArgumentsPrintsTheUsageHeader) {
  RunResult result = Run({});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            "Usage:\n"
            "nvlabelconf_kl6112a -P [printer name] <[option command] [setting]>...\n\n");
  EXPECT_EQ(result.err, "");
}

}  // namespace
