#include "usage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "custom_tape.h"
#include "param_table.h"
#include "reference_texts.h"
#include "settings_state.h"

namespace {

class UsageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetNvParams();
    ClearTapeList(&g_tapelist);
  }
  void TearDown() override { ClearTapeList(&g_tapelist); }

  static std::string Caption(const char* printer, const RcInfo* info, int headerOnly) {
    FILE* fp = tmpfile();
    EXPECT_NE(fp, nullptr);
    EXPECT_EQ(NvCaption("/bin/nvlabelconf_kl6112a", fp, printer, info, headerOnly), 0);
    std::string text(ftell(fp), '\0');
    rewind(fp);
    EXPECT_EQ(fread(text.data(), 1, text.size(), fp), text.size());
    fclose(fp);
    return text;
  }
};

TEST_F(UsageTest, HeaderOnlyNamesThePrinterPlaceholder) {
  EXPECT_EQ(Caption(nullptr, nullptr, 1), LabelConfUsageHeader("/bin/nvlabelconf_kl6112a"));
}

TEST_F(UsageTest, ListingShowsRows3To16WithRangesItemsAndCustomLabels) {
  tblNvParams[kRowBrightness].nMin = -3;
  tblNvParams[kRowBrightness].nMax = 3;
  add_tape(&g_tapelist, "Shipping label", "NvL0E3E064A0001");
  add_tape(&g_tapelist, "S", "NvL013E064A0002");
  std::string text = Caption("queue1", &g_rcInfo, 0);
  EXPECT_EQ(text, LabelConfListing("/bin/nvlabelconf_kl6112a", "queue1",
                                    {.brightness = "-3 ~ 3", .contrast = "0 ~ 0", .feed = "0 ~ 0"},
                                    "   Shipping label : Shipping label\n"
                                    "   S         : S\n"));
}

}  // namespace
