// What the kernel's list of locks (/proc/locks) shows about flocks: lets a
// test know that a run holds, or is waiting for, a model's lock, instead of
// guessing with a fixed pause.
#ifndef LOCK_WATCH_H
#define LOCK_WATCH_H

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "run_program.h"

inline std::string InodeOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    ADD_FAILURE() << path << ": " << std::strerror(errno);
    return "?";
  }
  return std::to_string(st.st_ino);
}

inline std::string ReadLocks() {
  std::ifstream in("/proc/locks");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Whether /proc/locks shows process pid (any process when pid is 0) holding
// (or, with waiting, asking for) a flock of the kind ("READ" or "WRITE") on
// the inode (any inode when empty).
inline bool HoldsLock(const std::string& locks, pid_t pid, const std::string& inode,
                      const std::string& kind, bool waiting = false) {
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
    if (inode.empty() || device.ends_with(":" + inode)) return true;
  }
  return false;
}

// How many flocks /proc/locks shows asked for and not yet granted on the
// inode, of any kind and by any process.
inline size_t CountLockWaiters(const std::string& locks, const std::string& inode) {
  std::istringstream lines(locks);
  std::string line;
  size_t count = 0;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
    if (w.size() >= 7 && w[1] == "->" && w[2] == "FLOCK" && w[6].ends_with(":" + inode)) ++count;
  }
  return count;
}

// Waits until process pid (any process when 0) is seen waiting for a flock
// of the kind on the inode (any when empty); fails when the run ends first
// (the process is gone, or ended turns true), or after 30 seconds (more
// under the sanitizers).
inline ::testing::AssertionResult WaitForLockWaiter(pid_t pid, bool shared,
                                                    const std::string& inode = "",
                                                    const std::atomic<bool>* ended = nullptr) {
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

#endif
