#include "model_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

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

TEST_F(ModelLockTest, HoldsAnExclusiveLockUntilTheDescriptorIsClosed) {
  int fd = LockModelDirectory(tree.Path("kl6112a/inf"));
  ASSERT_GE(fd, 0);
  int other = OtherHandle();
  ASSERT_GE(other, 0);
  EXPECT_NE(flock(other, LOCK_SH | LOCK_NB), 0);
  EXPECT_EQ(errno, EWOULDBLOCK);
  close(fd);
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
}

TEST_F(ModelLockTest, WaitsForAnotherHolderToFinish) {
  int other = OtherHandle();
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX), 0);

  std::atomic<int> fd{-2};
  std::atomic<bool> done{false};
  std::thread waiter([&] {
    fd = LockModelDirectory(tree.Path("kl6112a/inf"));
    done = true;
  });
  EXPECT_TRUE(WaitForLockWaiter(getpid(), false, InodeOf(tree.Path("kl6112a/inf")), &done));
  EXPECT_EQ(fd.load(), -2) << "took the lock while another run held it";
  EXPECT_EQ(close(other), 0);
  waiter.join();
  EXPECT_GE(fd.load(), 0);
  if (fd >= 0) {
    EXPECT_EQ(close(fd), 0);
  }
}

TEST_F(ModelLockTest, AProcessThatHoldsTheLockGetsItAgainAtOnce) {
  std::atomic<int> second{-2};
  int first = LockModelDirectory(tree.Path("kl6112a/inf"));
  ASSERT_GE(first, 0);
  std::atomic<bool> done{false};
  std::thread again([&] {
    second = LockModelDirectory(tree.Path("kl6112a/inf"));
    done = true;
  });
  // Seen waiting on the directory before it returns: it waits for itself.
  const bool waitedForItself =
      WaitForLockWaiter(getpid(), false, InodeOf(tree.Path("kl6112a/inf")), &done);
  EXPECT_FALSE(waitedForItself) << "waited for its own lock";
  if (waitedForItself) {
    EXPECT_EQ(close(first), 0);  // lets the waiting thread end
  }
  again.join();
  EXPECT_EQ(second.load(), first);
  if (!waitedForItself) {
    EXPECT_EQ(close(first), 0);
  }
}

// A shared holder lets other readers in but no writer; the same process
// changes the kind of its lock when it asks for the other kind.
TEST_F(ModelLockTest, SharedLockAdmitsReadersAndChangesKindOnRequest) {
  const std::string dir = tree.Path("kl6112a/inf");
  int fd = LockModelDirectory(dir, kLockShared);
  ASSERT_GE(fd, 0);
  int other = OtherHandle();
  ASSERT_GE(other, 0);
  EXPECT_EQ(flock(other, LOCK_SH | LOCK_NB), 0) << "a second reader is kept out";
  ASSERT_EQ(flock(other, LOCK_UN), 0);
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(errno, EWOULDBLOCK);

  EXPECT_EQ(LockModelDirectory(dir, kLockExclusive), fd);
  EXPECT_NE(flock(other, LOCK_SH | LOCK_NB), 0) << "still shared";
  EXPECT_EQ(errno, EWOULDBLOCK);

  EXPECT_EQ(LockModelDirectory(dir, kLockShared), fd);
  EXPECT_EQ(flock(other, LOCK_SH | LOCK_NB), 0) << "still exclusive";
  close(other);
  close(fd);
}

TEST_F(ModelLockTest, FailsWithErrnoForAMissingDirectoryOrAFile) {
  errno = 0;
  EXPECT_EQ(LockModelDirectory(tree.Path("kl6000/inf")), -1);
  EXPECT_EQ(errno, ENOENT);
  tree.Write("file", "x");
  errno = 0;
  EXPECT_EQ(LockModelDirectory(tree.Path("file")), -1);
  EXPECT_EQ(errno, ENOTDIR);
}

}  // namespace
