// The lock that makes the changes of one CUPS queue's PPD take turns: the
// paper size tools of every model fetch, change and hand back the PPD of a
// shared queue, and without it one run's hand-back would undo another's.
#ifndef QUEUE_LOCK_H
#define QUEUE_LOCK_H

#include <string>

#include "cups_queue.h"
#include "status.h"

class QueueLock {
 public:
  QueueLock() = default;
  ~QueueLock();
  QueueLock(const QueueLock&) = delete;
  QueueLock& operator=(const QueueLock&) = delete;

  // Waits, at most LockWaitSeconds(), for the exclusive lock of the queue
  // with this key (CupsQueue::lock_key), held until this object goes. Fails
  // (kQueueFailed) with why when the lock directory is not root's alone, or
  // the lock file cannot be opened or locked, or the wait is given up.
  Status Acquire(const std::string& key);
  // Whether another run held the lock when Acquire was called: what was
  // read of the queue before may have changed since.
  bool waited() const { return waited_; }

  // The lock file of a queue: in QueueLockDirectory(), a directory only
  // root may write, named by a hash of its key (a queue name may hold bytes
  // a file name must not).
  static std::string PathFor(const std::string& key);

 private:
  int fd_ = -1;
  bool waited_ = false;
};

#endif
