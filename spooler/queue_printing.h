// Waiting for a queue's job to end before its PPD is replaced: cupsd
// restarts the job a queue is printing when its PPD changes, and on a label
// printer a restarted job prints its labels a second time.
#ifndef QUEUE_PRINTING_H
#define QUEUE_PRINTING_H

#include <chrono>

#include "cups_queue.h"

// The longest wait for a printing queue. The environment variable may
// shorten it (whole seconds, 1 to 60, decimal digits only), so that a test
// need not wait the full time; anything else in it is ignored.
inline constexpr int kPrintingWaitSeconds = 60;
inline constexpr char kPrintingWaitVariable[] = "NV_QUEUE_WAIT_SECONDS";

// The bound in seconds that the variable's value (nullptr when unset) gives.
int PrintingWaitSeconds(const char* value);

// The waits of one change of a queue: all count against one bound, and the
// user is told once that the change waits.
class PrintingWait {
 public:
  // How often the queue's state is asked while it prints.
  static constexpr std::chrono::milliseconds kPollInterval{250};

  PrintingWait(CupsQueue& queue, int seconds);

  // Returns once the queue prints nothing. The first time it finds the
  // queue printing it says so in one line on standard error; when the
  // queue still prints at the bound it fails (kQueueFailed).
  Status UntilIdle();

 private:
  CupsQueue& queue_;
  int seconds_;
  bool waited_ = false;
  std::chrono::steady_clock::time_point deadline_;
};

#endif
