// A change of a queue's PPD against a private print server, with another
// writer changing the PPD between the tool's fetch and its hand-back.
#include "queue_change.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "machine_needs.h"
#include "ppd_page_sizes.h"
#include "private_cupsd.h"
#include "run_program.h"
#include "temp_tree.h"

namespace {

class QueueChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CanRunPrivateCupsd());
    cupsd = std::make_unique<PrivateCupsd>(LABELS_PPD_PATH);
    ASSERT_TRUE(cupsd->Started()) << cupsd->Error();
    cupsSetServer(cupsd->Server().c_str());
    label.keyword = "NvL053C064A1B2C";
    label.name = "Other";
    label.width = "170.08";
    label.length = "283.46";
    label.area = {"4.25", "4.25", "165.83", "279.21"};
    label.length_mm = 100;
    change.apply = [this](std::string& ppd) {
      ppd = AddLabelPageSize(ppd, label);
      return true;
    };
    change.holds = [this](const std::string& ppd) { return HasLabelPageSize(ppd, label); };
  }

  // Another program replaces the queue's PPD with its current one and a
  // comment line added, as "lpadmin -p labels -P file" does.
  void ChangeBehindTheToolsBack(const std::string& comment) const {
    tree.Write("other.ppd", cupsd->FetchPpd("labels") + "*% " + comment + "\n");
    RunResult changed =
        RunProgram("/usr/sbin/lpadmin", {"lpadmin", "-p", "labels", "-P", tree.Path("other.ppd")},
                   {{"CUPS_SERVER", cupsd->Server()}});
    ASSERT_EQ(changed.status, 0) << changed.err;
  }

  TempTree tree;
  std::unique_ptr<PrivateCupsd> cupsd;
  LabelPageSize label;
  PpdChange change;
};

TEST_F(QueueChangeTest, AChangeByAnotherWriterIsKeptAndTheChangeMadeOnIt) {
  CupsQueue queue("labels");
  ASSERT_TRUE(queue.Open().ok());
  int calls = 0;
  Status status = ChangeQueuePpd(queue, change, [&] {
    if (calls++ == 0) ChangeBehindTheToolsBack("changed by another writer");
  });
  EXPECT_TRUE(status.ok()) << status.text();
  EXPECT_EQ(calls, 2);
  const std::string ppd = cupsd->FetchPpd("labels");
  EXPECT_TRUE(HasLabelPageSize(ppd, label));
  EXPECT_NE(ppd.find("*% changed by another writer\n"), std::string::npos);
}

// Another writer that got in right after the hand-back: the PPD fetched
// again lacks the change (here: is taken to), and the change is made anew.
TEST_F(QueueChangeTest, AChangeMissingAfterTheHandBackIsMadeAgain) {
  CupsQueue queue("labels");
  ASSERT_TRUE(queue.Open().ok());
  int applied = 0, checked = 0;
  PpdChange counted;
  counted.apply = [&](std::string& ppd) { return ++applied, change.apply(ppd); };
  counted.holds = [&](const std::string& ppd) { return ++checked > 1 && change.holds(ppd); };
  Status status = ChangeQueuePpd(queue, counted);
  EXPECT_TRUE(status.ok()) << status.text();
  EXPECT_EQ(applied, 2);
  EXPECT_EQ(checked, 2);
  EXPECT_TRUE(HasLabelPageSize(cupsd->FetchPpd("labels"), label));
}

// A change that starts from a PPD fetched earlier: one another writer
// changed since is found out before the hand-back, and the change is made
// on the server's version; an unchanged one is handed back changed at once.
TEST_F(QueueChangeTest, AChangeFromAnEarlierFetchIsMadeOnTheServersVersion) {
  CupsQueue queue("labels");
  ASSERT_TRUE(queue.Open().ok());
  std::string earlier;
  ASSERT_TRUE(queue.FetchPpd(earlier).ok());
  ChangeBehindTheToolsBack("changed after the fetch");
  int applied = 0;
  PpdChange counted = change;
  counted.apply = [&](std::string& ppd) { return ++applied, change.apply(ppd); };
  counted.fetched = &earlier;
  Status status = ChangeQueuePpd(queue, counted);
  EXPECT_TRUE(status.ok()) << status.text();
  EXPECT_EQ(applied, 2);
  std::string ppd = cupsd->FetchPpd("labels");
  EXPECT_TRUE(HasLabelPageSize(ppd, label));
  EXPECT_NE(ppd.find("*% changed after the fetch\n"), std::string::npos);

  label.keyword = "NvL053C064A1B2D";
  applied = 0;
  counted.fetched = &ppd;
  status = ChangeQueuePpd(queue, counted);
  EXPECT_TRUE(status.ok()) << status.text();
  EXPECT_EQ(applied, 1);
  EXPECT_TRUE(HasLabelPageSize(cupsd->FetchPpd("labels"), label));
}

// A change that waits for a go-ahead makes its checks after it, right
// before the hand-back, however soon it comes: another writer's change made
// a moment before the go-ahead is kept; without the go-ahead nothing is
// handed back.
TEST_F(QueueChangeTest, TheGoAheadIsWaitedForAndTheChecksComeAfterIt) {
  CupsQueue queue("labels");
  ASSERT_TRUE(queue.Open().ok());
  struct Case {
    const char* title;
    bool given;
    bool written;  // another writer changes the PPD just before the go-ahead
    int applied;   // how often the change is made
  };
  const Case cases[] = {
      {"given at once", true, false, 1},
      {"given right after another writer", true, true, 2},
      {"not given", false, false, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    label.keyword = "NvL053C064A1B3" + std::to_string(n++);
    const std::string before = cupsd->FetchPpd("labels");
    // As a session starts: from the PPD it told the state from.
    std::string told;
    ASSERT_TRUE(queue.FetchPpd(told).ok());
    int applied = 0, asked = 0;
    PpdChange waiting = change;
    waiting.fetched = &told;
    waiting.apply = [&](std::string& ppd) { return ++applied, change.apply(ppd); };
    waiting.go_ahead = [&] {
      ++asked;
      if (c.written) ChangeBehindTheToolsBack(std::string("before the go-ahead ") + c.title);
      return c.given;
    };
    const Status status = ChangeQueuePpd(queue, waiting);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(applied, c.applied);
    const std::string ppd = cupsd->FetchPpd("labels");
    if (!c.given) {
      EXPECT_EQ(status.code(), kChangeCalledOff) << status.text();
      EXPECT_EQ(ppd, before);
      continue;
    }
    EXPECT_TRUE(status.ok()) << status.text();
    EXPECT_TRUE(HasLabelPageSize(ppd, label));
    EXPECT_EQ(ppd.find("*% before the go-ahead") != std::string::npos, c.written);
  }
}

// A job that starts printing just before the go-ahead is waited for, not
// started over by the hand-back.
TEST_F(QueueChangeTest, AJobStartedJustBeforeTheGoAheadIsNotStartedOver) {
  ASSERT_TRUE(cupsd->AddSlowQueue("slowq", LABELS_PPD_PATH)) << cupsd->Error();
  CupsQueue queue("slowq");
  ASSERT_TRUE(queue.Open().ok());
  std::string told;
  ASSERT_TRUE(queue.FetchPpd(told).ok());
  PpdChange waiting = change;
  waiting.fetched = &told;
  waiting.go_ahead = [&] {
    EXPECT_TRUE(cupsd->StartSlowJob("slowq", 10)) << cupsd->Error();
    return true;
  };
  const Status status = ChangeQueuePpd(queue, waiting);
  EXPECT_TRUE(status.ok()) << status.text();
  EXPECT_TRUE(HasLabelPageSize(cupsd->FetchPpd("slowq"), label));
  ASSERT_TRUE(cupsd->WaitUntilJobsDone("slowq", 30));
  EXPECT_EQ(cupsd->SlowBackendRuns(), 1);
  EXPECT_EQ(cupsd->ServerLog().find("Job restarted"), std::string::npos);
}

TEST_F(QueueChangeTest, APpdThatKeepsChangingIsGivenUpOnUntouched) {
  CupsQueue queue("labels");
  ASSERT_TRUE(queue.Open().ok());
  int calls = 0;
  Status status = ChangeQueuePpd(
      queue, change, [&] { ChangeBehindTheToolsBack("change " + std::to_string(++calls)); });
  EXPECT_EQ(status.code(), kQueueFailed);
  EXPECT_EQ(status.text(),
            "another program kept changing the queue's PPD; gave up after 3 attempts");
  EXPECT_EQ(calls, kPpdChangeAttempts);
  const std::string ppd = cupsd->FetchPpd("labels");
  EXPECT_FALSE(HasLabelPageSize(ppd, label));
  EXPECT_NE(ppd.find("*% change 3\n"), std::string::npos);
}

}  // namespace
