// nvsizetoolcups against a queue that is printing: the server restarts the
// job a queue prints when its PPD is replaced, which prints the labels
// twice, so the program waits for the job to end, and gives up with nothing
// changed when it outlasts the bound.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "machine_needs.h"
#include "private_cupsd.h"
#include "run_program.h"
#include "temp_tree.h"

namespace {

const char kWaiting[] =
    "nvsizetoolcups: queue 'slowq' is printing; waiting for its job to end (at most ";
const std::vector<std::string> kAddTag = {
    "nvsizetoolcups", "-P", "slowq", "-n", "Tag", "-w", "40", "-h", "30", "-l", "0", "-t", "0",
    "-r", "0", "-b", "0", "-g", "3", "-S", "1", "-m", "0", "-o", "0", "-specid",
    "NvL0328001F1234", "-show", "1"};
const char kTagEntry[] = "*PageSize NvL0328001F1234/Tag:";

class SpoolerBusyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CanRunPrivateCupsd());
    cupsd = std::make_unique<PrivateCupsd>(LABELS_PPD_PATH);
    ASSERT_TRUE(cupsd->Started()) << cupsd->Error();
    ASSERT_TRUE(cupsd->AddSlowQueue("slowq", LABELS_PPD_PATH)) << cupsd->Error();
    original = cupsd->FetchPpd("slowq");
    ASSERT_NE(original, "");
  }

  RunResult AddTag(const std::map<std::string, std::string>& extra = {}) const {
    std::map<std::string, std::string> env = {{"CUPS_SERVER", cupsd->Server()},
                                              {"HOME", tree.Root()},
                                              {"NV_TAVRIX_ROOT", tree.Root()},
                                              {"NV_QUEUE_WAIT_SECONDS", ""}};
    for (const auto& [name, value] : extra) env[name] = value;
    return RunProgram(NVSIZETOOLCUPS_PATH, kAddTag, env);
  }

  // After the run: the job ends, and was sent to the printer only once.
  void ExpectPrintedOnce() const {
    ASSERT_TRUE(cupsd->WaitUntilJobsDone("slowq", 30)) << "the job did not end";
    EXPECT_EQ(cupsd->SlowBackendRuns(), 1) << "the job was sent again";
    EXPECT_EQ(cupsd->ServerLog().find("Job restarted"), std::string::npos) << cupsd->ServerLog();
  }

  TempTree tree;
  std::unique_ptr<PrivateCupsd> cupsd;
  std::string original;  // the queue's PPD before the test
};

TEST_F(SpoolerBusyTest, AnAdditionWaitsForThePrintingJobToEnd) {
  ASSERT_TRUE(cupsd->StartSlowJob("slowq", 10)) << cupsd->Error();
  RunResult added = AddTag();
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out, "");
  EXPECT_EQ(added.err, kWaiting + std::string("60 s)\n"));
  EXPECT_NE(cupsd->FetchPpd("slowq").find(kTagEntry), std::string::npos);
  ExpectPrintedOnce();
}

// The bound shortened to 1 s: the job outlasts it, and the queue is left
// as it was, not even asked to change.
TEST_F(SpoolerBusyTest, AJobThatOutlastsTheBoundLeavesTheQueueUntouched) {
  const int changes = cupsd->QueueChangeRequests();
  ASSERT_TRUE(cupsd->StartSlowJob("slowq", 10)) << cupsd->Error();
  RunResult added = AddTag({{"NV_QUEUE_WAIT_SECONDS", "1"}});
  EXPECT_EQ(added.status, 1);
  EXPECT_EQ(added.err, kWaiting + std::string("1 s)\n") +
                           "nvsizetoolcups: queue 'slowq': the queue is still printing after 1 s; "
                           "nothing was changed\n");
  EXPECT_TRUE(cupsd->FetchPpd("slowq") == original) << "the PPD was changed";
  EXPECT_EQ(cupsd->QueueChangeRequests(), changes);
  ExpectPrintedOnce();
}

// A value that is not a bound of 1 to 60 s leaves the full bound: the
// message names it.
TEST_F(SpoolerBusyTest, OnlyAShorterBoundIsTaken) {
  ASSERT_TRUE(cupsd->StartSlowJob("slowq", 10)) << cupsd->Error();
  RunResult added = AddTag({{"NV_QUEUE_WAIT_SECONDS", "600"}});
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.err, kWaiting + std::string("60 s)\n"));
  ExpectPrintedOnce();
}

TEST_F(SpoolerBusyTest, AnIdleQueueIsChangedWithoutAWord) {
  RunResult added = AddTag();
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.err, "");
  EXPECT_NE(cupsd->FetchPpd("slowq").find(kTagEntry), std::string::npos);
}

}  // namespace
