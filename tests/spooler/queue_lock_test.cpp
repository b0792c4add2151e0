// The lock that makes the runs on one queue take turns.
#include "queue_lock.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "install_paths.h"
#include "machine_needs.h"
#include "private_cupsd.h"
#include "temp_tree.h"

namespace {

// A queue name of this test's own, so that its lock file is too.
std::string QueueOfThisTest() { return "queue-lock-test-" + std::to_string(getpid()); }

TEST(QueueLockTest, OneFilePerKeyInTheLockDirectory) {
  const std::string path = QueueLock::PathFor("localhost:631\nlabels");
  EXPECT_EQ(path, QueueLock::PathFor("localhost:631\nlabels"));
  EXPECT_NE(path, QueueLock::PathFor("localhost:632\nlabels"));
  EXPECT_NE(path, QueueLock::PathFor("localhost:631\nlabels2"));
  // The key's bytes never reach the file name.
  const std::string odd = QueueLock::PathFor("s\n../../etc/x");
  EXPECT_EQ(odd.find(".."), std::string::npos);
  EXPECT_EQ(odd.rfind(QueueLockDirectory() + "/queue-", 0), 0u) << odd;
  EXPECT_EQ(odd.rfind('/'), QueueLockDirectory().size());
}

// One queue is one lock however its server is named, and two queues of
// one server are two.
TEST(QueueLockTest, TheQueuesLockIsTheSameForEverySpellingOfItsServer) {
  ASSERT_TRUE(CanRunPrivateCupsd());
  PrivateCupsd cupsd(LABELS_PPD_PATH);
  ASSERT_TRUE(cupsd.Started()) << cupsd.Error();
  ASSERT_TRUE(cupsd.AddSlowQueue("other", LABELS_PPD_PATH)) << cupsd.Error();
  const std::string port = cupsd.Server().substr(cupsd.Server().rfind(':') + 1);
  auto key_of = [](const std::string& server, const std::string& name) {
    cupsSetServer(server.c_str());
    CupsQueue queue(name);
    const Status opened = queue.Open();
    EXPECT_TRUE(opened.ok()) << server << ": " << opened.text();
    EXPECT_EQ(queue.lock_key().rfind("urn:uuid:", 0), 0u) << queue.lock_key();
    return queue.lock_key();
  };
  const std::string key = key_of("localhost:" + port, "labels");
  EXPECT_EQ(QueueLock::PathFor(key_of("127.0.0.1:" + port, "labels")), QueueLock::PathFor(key));
  EXPECT_NE(QueueLock::PathFor(key_of("127.0.0.1:" + port, "other")), QueueLock::PathFor(key));
  cupsSetServer(nullptr);
}

TEST(QueueLockTest, HeldUntilReleasedAndExclusive) {
  const std::string queue = QueueOfThisTest();
  const std::string path = QueueLock::PathFor("test-server\n" + queue);
  {
    QueueLock lock;
    const Status locked = lock.Acquire("test-server\n" + queue);
    ASSERT_TRUE(locked.ok()) << locked.text();
    EXPECT_FALSE(lock.waited());
    // The directory and the file are root's alone: no other user can plant
    // a file there or open the lock to take or block it.
    struct stat info;
    ASSERT_EQ(lstat(QueueLockDirectory().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    EXPECT_EQ(info.st_uid, 0u);
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    const int other = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
    close(other);
  }
  const int other = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  // Held by another, the lock is waited for within the bound, then given
  // up on, naming the holder.
  ASSERT_EQ(setenv("NV_LOCK_WAIT_SECONDS", "1", 1), 0);
  QueueLock late;
  const Status gave_up = late.Acquire("test-server\n" + queue);
  ASSERT_EQ(unsetenv("NV_LOCK_WAIT_SECONDS"), 0);
  EXPECT_EQ(gave_up.text().rfind("gave up after 1 s waiting for the lock " + path +
                                     " (held by process " + std::to_string(getpid()) + ", ",
                                 0),
            0u)
      << gave_up.text();
  EXPECT_TRUE(late.waited());
  close(other);
  unlink(path.c_str());
}

// A link or anything but a plain file at the lock's name is refused: the
// program may run as root and must not create or lock through it.
TEST(QueueLockTest, NoLinkOrOtherFileIsTakenForTheLock) {
  ASSERT_TRUE(RunsAsRoot("to make the queue locks' directory, which is root's"));
  TempTree tree;
  QueueLock made;  // makes the directory
  ASSERT_TRUE(made.Acquire("test-server\n" + QueueOfThisTest() + "-made").ok());
  const std::string queue = QueueOfThisTest() + "-link";
  const std::string path = QueueLock::PathFor("test-server\n" + queue);
  unlink(path.c_str());
  ASSERT_EQ(symlink(tree.Path("target").c_str(), path.c_str()), 0);
  QueueLock linked;
  EXPECT_EQ(linked.Acquire("test-server\n" + queue).text(), "cannot open the queue's lock file " + path + ": " + std::strerror(ELOOP));
  EXPECT_FALSE(tree.Exists("target"));
  unlink(path.c_str());

  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  QueueLock fifo;
  EXPECT_EQ(fifo.Acquire("test-server\n" + queue).text(), "cannot open the queue's lock file " + path + ": " + std::strerror(EINVAL));
  unlink(path.c_str());
}

}  // namespace
