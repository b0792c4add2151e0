// The lock that makes the runs on one queue take turns.
#include "queue_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "temp_tree.h"

namespace {

// A queue name of this test's own, so that its lock file is too.
std::string QueueOfThisTest() { return "queue-lock-test-" + std::to_string(getpid()); }

TEST(QueueLockTest, OneFilePerServerAndQueueInTheLockDirectory) {
  const std::string path = QueueLock::PathFor("localhost:631", "labels");
  EXPECT_EQ(path, QueueLock::PathFor("localhost:631", "labels"));
  EXPECT_NE(path, QueueLock::PathFor("localhost:632", "labels"));
  EXPECT_NE(path, QueueLock::PathFor("localhost:631", "labels2"));
  // The queue name's bytes never reach the file name.
  const std::string odd = QueueLock::PathFor("s", "../../etc/x");
  EXPECT_EQ(odd.find(".."), std::string::npos);
  EXPECT_EQ(odd.rfind("/nvsizetoolcups-", odd.rfind('/')), odd.rfind('/'));
}

TEST(QueueLockTest, HeldUntilReleasedAndExclusive) {
  const std::string queue = QueueOfThisTest();
  const std::string path = QueueLock::PathFor("test-server", queue);
  {
    QueueLock lock;
    const Status locked = lock.Acquire("test-server", queue);
    ASSERT_TRUE(locked.ok()) << locked.text();
    const int other = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
    close(other);
  }
  const int other = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
  unlink(path.c_str());
}

// A link or anything but a plain file at the lock's name is refused: the
// program may run as root and must not create or lock through it.
TEST(QueueLockTest, NoLinkOrOtherFileIsTakenForTheLock) {
  TempTree tree;
  const std::string queue = QueueOfThisTest() + "-link";
  const std::string path = QueueLock::PathFor("test-server", queue);
  unlink(path.c_str());
  ASSERT_EQ(symlink(tree.Path("target").c_str(), path.c_str()), 0);
  QueueLock linked;
  EXPECT_EQ(linked.Acquire("test-server", queue).text(), "cannot open the queue's lock file " + path + ": " + std::strerror(ELOOP));
  EXPECT_FALSE(tree.Exists("target"));
  unlink(path.c_str());

  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  QueueLock fifo;
  EXPECT_EQ(fifo.Acquire("test-server", queue).text(), "cannot open the queue's lock file " + path + ": " + std::strerror(EINVAL));
  unlink(path.c_str());
}

}  // namespace
