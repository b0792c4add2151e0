#include "model_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "lock_watch.h"
#include "temp_tree.h"

namespace {

class ModelLockTest : public ::testing::Test {
 protected:
  void SetUp() override { tree.MakeDir("kl6112a/inf"); }

  // A second, independent handle on the directory, as another run has it.
  int OtherHandle() const { return open(tree.Path("kl6112a/inf").c_str(), O_RDONLY); }

  TempTree tree;
};

// Whether another run could take the lock of the given kind right now.
bool OthersMayLock(int other, int operation) {
  if (flock(other, operation | LOCK_NB) != 0) {
    EXPECT_EQ(errno, EWOULDBLOCK);
    return false;
  }
  EXPECT_EQ(flock(other, LOCK_UN), 0);
  return true;
}

TEST_F(ModelLockTest, HoldsAnExclusiveLockUntilTheHandleGoes) {
  int other = OtherHandle();
  ASSERT_GE(other, 0);
  {
    ModelLock lock;
    ASSERT_TRUE(lock.Acquire(tree.Path("kl6112a/inf"), kLockExclusive).ok());
    EXPECT_TRUE(lock.held());
    EXPECT_FALSE(OthersMayLock(other, LOCK_SH));
  }
  EXPECT_TRUE(OthersMayLock(other, LOCK_EX));
  close(other);
}

TEST_F(ModelLockTest, WaitsForAnotherHolderToFinish) {
  int other = OtherHandle();
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX), 0);

  ModelLock lock;
  std::atomic<bool> acquired{false};
  std::atomic<bool> done{false};
  std::thread waiter([&] {
    acquired = lock.Acquire(tree.Path("kl6112a/inf"), kLockExclusive).ok();
    done = true;
  });
  EXPECT_TRUE(WaitForLockWaiter(getpid(), false, InodeOf(tree.Path("kl6112a/inf")), &done));
  EXPECT_FALSE(done.load()) << "took the lock while another run held it";
  EXPECT_EQ(close(other), 0);
  waiter.join();
  EXPECT_TRUE(acquired.load());
  EXPECT_TRUE(lock.held());
}

// A moved handle carries the lock: the one it came from lets nothing go.
TEST_F(ModelLockTest, MovingTheHandleMovesTheLock) {
  int other = OtherHandle();
  ASSERT_GE(other, 0);
  ModelLock target;
  {
    ModelLock source;
    ASSERT_TRUE(source.Acquire(tree.Path("kl6112a/inf"), kLockExclusive).ok());
    target = std::move(source);
    EXPECT_FALSE(source.held());
  }
  EXPECT_TRUE(target.held());
  EXPECT_FALSE(OthersMayLock(other, LOCK_SH)) << "released by the handle it was moved from";
  ModelLock third(std::move(target));
  EXPECT_FALSE(OthersMayLock(other, LOCK_SH));
  third.Release();
  EXPECT_FALSE(third.held());
  EXPECT_TRUE(OthersMayLock(other, LOCK_EX));
  close(other);
}

// A shared holder lets other readers in but no writer; a handle that asks
// again gives up what it holds first, so it never waits for itself.
TEST_F(ModelLockTest, SharedLockAdmitsReadersAndAHandleMayAskAgain) {
  const std::string dir = tree.Path("kl6112a/inf");
  int other = OtherHandle();
  ASSERT_GE(other, 0);
  auto lock = std::make_unique<ModelLock>();
  ASSERT_TRUE(lock->Acquire(dir, kLockShared).ok());
  EXPECT_TRUE(OthersMayLock(other, LOCK_SH)) << "a second reader is kept out";
  EXPECT_FALSE(OthersMayLock(other, LOCK_EX));

  std::atomic<bool> done{false};
  std::thread again([&] {
    EXPECT_TRUE(lock->Acquire(dir, kLockExclusive).ok());
    done = true;
  });
  if (WaitForLockWaiter(getpid(), false, InodeOf(dir), &done)) {
    // It would wait forever: leave the thread and its handle behind.
    again.detach();
    static_cast<void>(lock.release());
    FAIL() << "waited for its own lock";
  }
  again.join();
  EXPECT_FALSE(OthersMayLock(other, LOCK_SH)) << "still shared";
  lock->Release();
  EXPECT_TRUE(OthersMayLock(other, LOCK_EX));
  close(other);
}

TEST_F(ModelLockTest, FailsWithTheReasonForAMissingDirectoryOrAFile) {
  ModelLock lock;
  Status status = lock.Acquire(tree.Path("kl6000/inf"), kLockExclusive);
  EXPECT_EQ(status.kind(), Status::Kind::kSystemError);
  EXPECT_EQ(status.operation(), Status::Operation::kLock);
  EXPECT_EQ(status.path(), tree.Path("kl6000/inf"));
  EXPECT_EQ(status.system_error(), ENOENT);
  EXPECT_FALSE(lock.held());
  tree.Write("file", "x");
  EXPECT_EQ(lock.Acquire(tree.Path("file"), kLockShared).system_error(), ENOTDIR);
  EXPECT_FALSE(lock.held());
}

}  // namespace
