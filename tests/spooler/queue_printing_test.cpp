// Whether a queue prints, asked of a private print server, and the bound of
// the wait for its job.
#include "queue_printing.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "machine_needs.h"
#include "private_cupsd.h"

namespace {

// Leading zeros count as digits, so "007" gives 7, but "00" is still zero and keeps 60. The twenty
// nines exceed a 64-bit integer and must give 60 too, not a wrapped number.
TEST(PrintingWaitSecondsTest, OnlyDigitsForOneTo60SecondsShortenTheBound) {
  const struct {
    const char* value;
    int seconds;
  } cases[] = {
      {nullptr, 60}, {"", 60},    {"1", 1},     {"30", 30},  {"60", 60},   {"007", 7},
      {"0", 60},     {"00", 60},  {"61", 60},   {"600", 60}, {"-5", 60},   {"+5", 60},
      {" 5", 60},    {"5 ", 60},  {"5s", 60},   {"1.5", 60}, {"0x10", 60},
      {"99999999999999999999", 60},
  };
  for (const auto& c : cases) {
    // Streaming a null char pointer is undefined, so the unset case prints a word instead.
    EXPECT_EQ(PrintingWaitSeconds(c.value), c.seconds) << (c.value ? c.value : "(unset)");
  }
}

TEST(QueuePrintingTest, AQueueIsPrintingWhileItsPrinterTakesAJob) {
  ASSERT_TRUE(CanRunPrivateCupsd());
  PrivateCupsd cupsd(LABELS_PPD_PATH);
  ASSERT_TRUE(cupsd.Started()) << cupsd.Error();
  ASSERT_TRUE(cupsd.AddSlowQueue("slowq", LABELS_PPD_PATH)) << cupsd.Error();
  // CupsQueue gets only a name, so libcups must point at the private server before Open.
  cupsSetServer(cupsd.Server().c_str());
  CupsQueue queue("slowq");
  ASSERT_TRUE(queue.Open().ok());

  // Starts as true, so the first EXPECT_FALSE passes only if IsPrinting writes its result.
  bool printing = true;
  ASSERT_TRUE(queue.IsPrinting(printing).ok());
  EXPECT_FALSE(printing);
  ASSERT_TRUE(cupsd.StartSlowJob("slowq", 10)) << cupsd.Error();
  ASSERT_TRUE(queue.IsPrinting(printing).ok());
  EXPECT_TRUE(printing);
  ASSERT_TRUE(cupsd.WaitUntilJobsDone("slowq", 30));
  ASSERT_TRUE(queue.IsPrinting(printing).ok());
  EXPECT_FALSE(printing);
}

}  // namespace
