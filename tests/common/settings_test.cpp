#include "settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "param_access.h"
#include "rc_file.h"
#include "temp_tree.h"

namespace {

// Each Settings starts from the initial table, an empty record and no
// labels, whatever another one went through.
TEST(SettingsTest, EachStartsFromTheInitialTableAndKeepsItsChangesToItself) {
  Settings first;
  first.param(kRowCopies).nValue = 7;
  first.param(kRowCopies).nMax = 99;
  first.param(kRowMediaSize).nSelect = -1;
  first.param(kRowCutAtEnd).nAllowed[1] = 1;
  first.param(kRowLanguage).nAllowed[0] = 0;
  std::snprintf(first.record().szPrinterName, sizeof first.record().szPrinterName, "kl6112a");
  std::snprintf(first.record().szCustomMedia, sizeof first.record().szCustomMedia, "NvL0");
  ASSERT_EQ(first.tapes().Add("Label", "NvL073C028A1B2C"), 1);
  first.tapes().set_current(0);

  Settings second;
  EXPECT_EQ(second.param(kRowCopies).nValue, 1);
  EXPECT_EQ(second.param(kRowCopies).nMax, 0);
  EXPECT_EQ(second.param(kRowMediaSize).nSelect, 0);
  EXPECT_EQ(second.param(kRowCutAtEnd).nAllowed[1], 0);
  EXPECT_EQ(second.param(kRowLanguage).nAllowed[0], 1);
  EXPECT_STREQ(second.record().szPrinterName, "");
  EXPECT_STREQ(second.record().szCustomMedia, "");
  EXPECT_EQ(second.record().nParamCount, kNvParamCount);
  EXPECT_EQ(second.tapes().Count(), 0);
  EXPECT_EQ(second.tapes().Current(), nullptr);
  // Each record is over its own table.
  EXPECT_EQ(first.record().pParams, &first.param(0));
  EXPECT_EQ(second.record().pParams, &second.param(0));
  EXPECT_EQ(first.param(kRowCopies).nValue, 7);
}

// The process-wide records are the default instance's, and the C
// interface's functions work on them. (No other test uses the default
// instance.)
TEST(SettingsTest, TheGlobalRecordsAreTheDefaultInstance) {
  Settings& settings = DefaultSettings();
  EXPECT_EQ(&g_rcInfo, &settings.record());
  EXPECT_EQ(&tblNvParams[0], &settings.param(0));
  EXPECT_EQ(g_rcInfo.pParams, tblNvParams);
  EXPECT_EQ(&g_tapelist, &settings.tapes());

  EXPECT_EQ(CommandSearch("-media"), kRowMediaSize);
  char value[32];
  EXPECT_EQ(ParamSearch("Feed=2", value, sizeof value), kRowFeed);
  EXPECT_STREQ(value, "2");

  const int before = g_tapelist.Count();
  EXPECT_EQ(add_tape(&g_tapelist, "Default's label", "NvL0F3C028A0001"), before + 1);
  g_tapelist.set_current(g_tapelist.FindName("Default's label"));
  TempTree tree;
  std::snprintf(g_rcInfo.szPrinterName, sizeof g_rcInfo.szPrinterName, "kl6112a");
  ASSERT_TRUE(SaveRcFile(tree.Path("rc").c_str()).ok());
  EXPECT_NE(tree.Read("rc").find("\nMediaSize=NvL0F3C028A0001\n"), std::string::npos)
      << tree.Read("rc");
}

}  // namespace
