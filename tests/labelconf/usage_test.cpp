/*
 * Compares the printed usage header and settings listing, byte for byte, with the texts built in
 * reference_texts.h. Each test sets up its own Settings, prints through Caption into a temporary
 * file and checks the string read back.
 */
#include "usage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "custom_tape.h"
#include "param_table.h"
#include "reference_texts.h"
#include "settings.h"

namespace {

class UsageTest : public ::testing::Test {
 protected:
  Settings settings;

  // The header alone, or the listing of the test's settings.
  std::string Caption(const char* printer, bool headerOnly) const {
    FILE* fp = tmpfile();
    EXPECT_NE(fp, nullptr);
    if (headerOnly) {
      PrintUsageHeader("/bin/nvlabelconf_kl6112a", fp, printer);
    } else {
      PrintSettingsListing("/bin/nvlabelconf_kl6112a", fp, printer, settings.record(),
                           settings.tapes());
    }
    // The position after printing is the length of the text, so it has to be taken before rewind
    // sets it to 0.
    std::string text(ftell(fp), '\0');
    rewind(fp);
    EXPECT_EQ(fread(text.data(), 1, text.size(), fp), text.size());
    fclose(fp);
    return text;
  }
};

TEST_F(UsageTest, HeaderOnlyNamesThePrinterPlaceholder) {
  EXPECT_EQ(Caption(nullptr, true), LabelConfUsageHeader("/bin/nvlabelconf_kl6112a"));
}

TEST_F(UsageTest, ListingShowsRows3To16WithRangesItemsAndCustomLabels) {
  settings.param(kRowBrightness).nMin = -3;
  settings.param(kRowBrightness).nMax = 3;
  // The name comes before the identifier, and only the name is listed. A short name such as "S" is
  // padded before the colon, while a longer one is printed whole.
  add_tape(&settings.tapes(), "Shipping label", "NvL0E3E064A0001");
  add_tape(&settings.tapes(), "S", "NvL013E064A0002");
  std::string text = Caption("queue1", false);
  EXPECT_EQ(text, LabelConfListing("/bin/nvlabelconf_kl6112a", "queue1",
                                    {.brightness = "-3 ~ 3", .contrast = "0 ~ 0", .feed = "0 ~ 0"},
                                    "   Shipping label : Shipping label\n"
                                    "   S         : S\n"));
}

}  // namespace
