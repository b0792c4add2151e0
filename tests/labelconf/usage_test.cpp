#include "usage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "custom_tape.h"
#include "param_table.h"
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
  EXPECT_EQ(Caption(nullptr, nullptr, 1),
            "Usage:\n/bin/nvlabelconf_kl6112a -P [printer name] <[option command] [setting]>...\n\n");
}

TEST_F(UsageTest, ListingShowsRows3To16WithRangesItemsAndCustomLabels) {
  tblNvParams[kRowBrightness].nMin = -3;
  tblNvParams[kRowBrightness].nMax = 3;
  add_tape(&g_tapelist, "Shipping label", "NvL0E3E064A0001");
  add_tape(&g_tapelist, "S", "NvL013E064A0002");
  std::string text = Caption("queue1", &g_rcInfo, 0);
  const char* expected =
      "Usage on queue1:\n"
      "/bin/nvlabelconf_kl6112a -P queue1 <[option command] [setting]>...\n\n"
      " -cutend : CutAtEnd\n   OFF       : OFF\n   ON        : ON\n"
      " -trimtape : Trimtape\n   OFF       : OFF\n   ON        : ON\n"
      " -compress : Compress\n"
      "   OFF       : Immediately after starting to receive data.\n"
      "   ON        : After one page of data is received\n"
      " -vladst : Vladst\n   OFF       : V Line adjust OFF\n   ON        : V Line adjust ON\n"
      " -brit  : Brightness\n   (-3 ~ 3) :   numerical value\n"
      " -cont  : Contrast\n   (0 ~ 0) :   numerical value\n"
      " -half  : Halftone\n   ERROR     : Error Diffusion\n   BINARY    : Binary\n"
      "   DITHER    : Dither\n"
      " -mirro : MirrorPrinting\n   OFF       : OFF\n   ON        : ON\n"
      " -rotate : RotatePrinting\n   OFF       : OFF\n   ON        : ON\n"
      " -peeler : Peeler\n   OFF       : OFF\n   ON        : ON\n"
      " -quality : Quality\n   SPEED     : Give priority to print speed\n"
      "   QUALITY   : Give priority to print quality\n"
      " -reso  : Resolution\n   203       : Normal(203 x 203 dpi)\n"
      " -feed  : Feed\n   (0 ~ 0) :   numerical value\n"
      " -media : MediaSize\n"
      "   50X1      : 50mm\n   58X1      : 58mm\n   76X1      : 76mm\n   80X1      : 80mm\n"
      "   102X1     : 102mm\n   50x85     : 50mm x 85mm\n   51x26     : 51mm x 26mm\n"
      "   55x40     : 55mm x 40mm\n   60x92     : 60mm x 92mm\n   80x115    : 80mm x 115mm\n"
      "   102x26    : 102mm x 26mm\n   102x50    : 102mm x 50mm\n   102x76    : 102mm x 76mm\n"
      "   102x102   : 102mm x 102mm\n   102x152   : 102mm x 152mm\n"
      "   Shipping label : Shipping label\n"
      "   S         : S\n"
      " -rcfile \n"
      "   The rc file full path\n";
  EXPECT_EQ(text, expected);
}

}  // namespace
