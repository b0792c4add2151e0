#include "lock_watch.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "run_program.h"

std::string InodeOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    ADD_FAILURE() << path << ": " << std::strerror(errno);
    return "?";
  }
  // As the kernel writes it: major and minor device in two hex digits
  // each, then the inode. The device matters: files on two file systems
  // may share an inode number.
  char id[64];
  std::snprintf(id, sizeof id, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  return id;
}

std::string ReadLocks() {
  std::ifstream in("/proc/locks");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool HoldsLock(const std::string& locks, pid_t pid, const std::string& inode,
               const std::string& kind, bool waiting) {
  std::istringstream lines(locks);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
    size_t at = 1;
    if (waiting != (w.size() > at && w[at] == "->")) continue;
    if (waiting) ++at;
    if (w.size() < at + 5 || w[at] != "FLOCK" || w[at + 2] != kind ||
        (pid != 0 && w[at + 3] != std::to_string(pid))) {
      continue;
    }
    const std::string& device = w[at + 4];
    if (inode.empty() || device == inode) return true;
  }
  return false;
}

size_t CountLockWaiters(const std::string& locks, const std::string& inode) {
  std::istringstream lines(locks);
  std::string line;
  // By process: a waiter that retries (every second, to keep its wait
  // bounded) moves in the list and may be read twice in one pass.
  std::set<std::string> waiting;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
    if (w.size() >= 7 && w[1] == "->" && w[2] == "FLOCK" && w[6] == inode) waiting.insert(w[5]);
  }
  return waiting.size();
}

::testing::AssertionResult WaitForLockWaiter(pid_t pid, bool shared, const std::string& inode,
                                             const std::atomic<bool>* ended) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(WatchdogSeconds(30));
  for (;;) {
    if (HoldsLock(ReadLocks(), pid, inode, shared ? "READ" : "WRITE", true)) {
      return ::testing::AssertionSuccess();
    }
    if ((pid != 0 && kill(pid, 0) != 0) || (ended != nullptr && ended->load()) ||
        std::chrono::steady_clock::now() > deadline) {
      return ::testing::AssertionFailure() << "the run never waited for the lock";
    }
    // The run gives no sign of its own: poll the kernel's list of locks.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}
