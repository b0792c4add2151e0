// The private print server that the print-system tests run against.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unistd.h>

#include "machine_needs.h"
#include "private_cupsd.h"

namespace {

// The line of `lpoptions -l` output that lists the PageSize choices.
std::string PageSizeLine(const std::string& options) {
  std::istringstream lines(options);
  std::string line;
  while (std::getline(lines, line)) {
    // Position 0 makes rfind test the start of the line only, and the slash ends the keyword, so a
    // longer option name such as "PageSizeX/" does not match.
    if (line.rfind("PageSize/", 0) == 0) return line;
  }
  return "";
}

}  // namespace

TEST(PrivateCupsd, ServesTheQueueAcrossRestartUntilStopped) {
  ASSERT_TRUE(CanRunPrivateCupsd());
  // In lpoptions output the asterisk marks the current default, here 80X1, so a changed default
  // fails the comparison as well as a changed list.
  const std::string expected = "PageSize/Media Size: 50X1 58X1 76X1 *80X1 102X1";

  PrivateCupsd cupsd(LABELS_PPD_PATH);
  ASSERT_TRUE(cupsd.Started()) << cupsd.Error();
  EXPECT_EQ(PageSizeLine(cupsd.Options("labels")), expected);
  // The leading newline ties the match to the start of a PPD line.
  EXPECT_NE(cupsd.FetchPpd("labels").find("\n*PageSize 58X1/"), std::string::npos);
  EXPECT_EQ(cupsd.FetchPpd("nosuchqueue"), "");

  ASSERT_TRUE(cupsd.Restart()) << cupsd.Error();
  EXPECT_EQ(PageSizeLine(cupsd.Options("labels")), expected);
  EXPECT_NE(cupsd.FetchPpd("labels").find("\n*PageSize 58X1/"), std::string::npos);

  cupsd.Stop();
  // The same name gave a PPD before the stop, so a mistyped queue cannot explain this result.
  EXPECT_EQ(cupsd.FetchPpd("labels"), "");
}
