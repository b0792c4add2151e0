/*
 * Polls the queue until it is idle, cannot be asked, or is still printing at a deadline. The
 * deadline is kept in the object, so later calls draw on the same bound instead of starting a new
 * one.
 */
#include "queue_printing.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "numbers.h"

int PrintingWaitSeconds(const char* value) { return SecondsWithin(value, kPrintingWaitSeconds); }

PrintingWait::PrintingWait(CupsQueue& queue, int seconds) : queue_(queue), seconds_(seconds) {}

Status PrintingWait::UntilIdle() {
  for (;;) {
    bool printing = false;
    Status status = queue_.IsPrinting(printing);
    if (!status.ok() || !printing) return status;
    const auto now = std::chrono::steady_clock::now();
    // Set only at the first sight of a job: with a bound of 60 s, a later call that finds a job 45
    // s after that waits 15 s at most.
    if (!waited_) {
      waited_ = true;
      deadline_ = now + std::chrono::seconds(seconds_);
      std::fprintf(stderr,
                   "nvsizetoolcups: queue '%s' is printing; waiting for its job to end (at most "
                   "%d s)\n",
                   Printable(queue_.name()).c_str(), seconds_);
    } else if (now >= deadline_) {
      return Status::Failed(kQueueFailed, "the queue is still printing after " +
                                               std::to_string(seconds_) +
                                               " s; nothing was changed");
    }
    // The last look falls on the bound itself.
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(kPollInterval, deadline_ - now));
  }
}
