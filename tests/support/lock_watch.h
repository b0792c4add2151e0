// What the kernel's list of locks (/proc/locks) shows about flocks: lets a
// test know that a run holds, or is waiting for, a model's lock, instead of
// guessing with a fixed pause.
#ifndef LOCK_WATCH_H
#define LOCK_WATCH_H

#include <sys/types.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <string>

// The file's device and inode number, as /proc/locks shows them
// ("00:2d:1234"); "?" (and a test failure) when the file cannot be
// examined.
std::string InodeOf(const std::string& path);

// The whole of /proc/locks.
std::string ReadLocks();

// Whether /proc/locks shows process pid (any process when pid is 0) holding
// (or, with waiting, asking for) a flock of the kind ("READ" or "WRITE") on
// the inode (any inode when empty).
bool HoldsLock(const std::string& locks, pid_t pid, const std::string& inode,
               const std::string& kind, bool waiting = false);

// How many processes /proc/locks shows waiting for a flock on the inode,
// of any kind.
size_t CountLockWaiters(const std::string& locks, const std::string& inode);

// Waits until process pid (any process when 0) is seen waiting for a flock
// of the kind on the inode (any when empty); fails when the run ends first
// (the process is gone, or ended turns true), or after 30 seconds (more
// under the sanitizers).
::testing::AssertionResult WaitForLockWaiter(pid_t pid, bool shared, const std::string& inode = "",
                                             const std::atomic<bool>* ended = nullptr);

#endif
