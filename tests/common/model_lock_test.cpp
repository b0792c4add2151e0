#include "model_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sys/stat.h>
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

  // A second, independent handle on the lock file, as another run has it.
  int OtherHandle() const {
    return open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  }
  std::string LockPath() const { return tree.Path("kl6112a/inf/.nvlabelkit.lock"); }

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
    ASSERT_TRUE(lock.Acquire(LockPath(), kLockExclusive).ok());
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
    acquired = lock.Acquire(LockPath(), kLockExclusive).ok();
    done = true;
  });
  EXPECT_TRUE(WaitForLockWaiter(getpid(), false, InodeOf(LockPath()), &done));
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
    ASSERT_TRUE(source.Acquire(LockPath(), kLockExclusive).ok());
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
  const std::string dir = LockPath();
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

// The lock file is root's alone: a link, a FIFO, a directory or another
// user's file in its place is refused, never opened through; group and
// other bits a file of the runner's own has are taken away.
TEST_F(ModelLockTest, RefusesALockFileThatIsNotTheRunnersOwnPlainFile) {
  ModelLock lock;
  Status status = lock.Acquire(tree.Path("kl6000/inf/.nvlabelkit.lock"), kLockExclusive);
  EXPECT_EQ(status.kind(), Status::Kind::kSystemError);
  EXPECT_EQ(status.operation(), Status::Operation::kLock);
  EXPECT_EQ(status.path(), tree.Path("kl6000/inf/.nvlabelkit.lock"));
  EXPECT_EQ(status.system_error(), ENOENT);
  EXPECT_FALSE(lock.held());

  tree.Write("target", "x");
  struct Planted {
    const char* what;
    std::function<void(const std::string&)> plant;
    int error;
  };
  const Planted cases[] = {
      {"a link", [&](const std::string& p) { ASSERT_EQ(symlink(tree.Path("target").c_str(), p.c_str()), 0); }, ELOOP},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, EINVAL},
      {"a directory", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }, EISDIR},
      {"another user's file",
       [](const std::string& p) {
         const int fd = open(p.c_str(), O_CREAT | O_WRONLY, 0600);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(close(fd), 0);
         ASSERT_EQ(chown(p.c_str(), geteuid() + 1, getegid()), 0);
       },
       EPERM},
  };
  for (const Planted& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.error == EPERM && geteuid() != 0) continue;  // only root can give a file away
    const std::string path = tree.Path(std::string("planted-") + c.what[2] + "/.nvlabelkit.lock");
    tree.MakeDir(path.substr(tree.Root().size() + 1, path.rfind('/') - tree.Root().size() - 1));
    c.plant(path);
    EXPECT_EQ(lock.Acquire(path, kLockShared).system_error(), c.error);
    EXPECT_FALSE(lock.held());
    EXPECT_EQ(tree.Read("target"), "x");
  }

  tree.Write("kl6112a/inf/.nvlabelkit.lock", "", 0644);
  ASSERT_TRUE(lock.Acquire(LockPath(), kLockShared).ok());
  EXPECT_EQ(tree.Mode("kl6112a/inf/.nvlabelkit.lock"), 0600u);
}

// A wait is bounded: past it the run gives up, naming the lock and the
// process that holds it.
TEST_F(ModelLockTest, AWaitPastItsBoundFailsNamingTheHolder) {
  int other = OtherHandle();
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  ASSERT_EQ(setenv("NV_LOCK_WAIT_SECONDS", "1", 1), 0);
  ModelLock lock;
  const Status status = lock.Acquire(LockPath(), kLockShared);
  ASSERT_EQ(unsetenv("NV_LOCK_WAIT_SECONDS"), 0);
  EXPECT_EQ(status.system_error(), ETIMEDOUT);
  EXPECT_FALSE(lock.held());
  std::string name;
  {
    std::ifstream comm("/proc/self/comm");
    std::getline(comm, name);
  }
  EXPECT_EQ(DescribeFailure(status), "gave up after 1 s waiting for the lock " + LockPath() +
                                         " (held by process " + std::to_string(getpid()) +
                                         ", " + name + ")");
  EXPECT_EQ(close(other), 0);
}

}  // namespace
