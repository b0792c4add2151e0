#include "queue_change.h"

#include <cstdlib>

#include "queue_printing.h"

Status ChangeQueuePpd(CupsQueue& queue, const PpdChange& change,
                           const std::function<void()>& before_hand_back) {
  std::string base;
  Status status = Status::Ok();
  if (change.fetched != nullptr) {
    base = *change.fetched;
  } else {
    status = queue.FetchPpd(base);
    if (!status.ok()) return status;
  }
  PrintingWait wait(queue, PrintingWaitSeconds(std::getenv(kPrintingWaitVariable)));
  for (int attempt = 0; attempt < kPpdChangeAttempts; ++attempt) {
    std::string changed = base;
    if (!change.apply(changed)) return Status::Ok();
    if (before_hand_back) before_hand_back();
    // Only then is the PPD fetched again: whatever changed it during the
    // wait is kept.
    status = wait.UntilIdle();
    if (!status.ok()) return status;

    std::string current;
    status = queue.FetchPpd(current);
    if (!status.ok()) return status;
    if (current != base) {
      base = current;
      continue;
    }
    status = queue.PutPpd(changed);
    if (!status.ok()) return status;
    status = queue.FetchPpd(current);
    if (!status.ok()) return status;
    if (change.holds(current)) {
      if (change.handed_back) change.handed_back(base, current);
      return Status::Ok();
    }
    base = current;
  }
  return Status::Failed(kQueueFailed, "another program kept changing the queue's PPD; gave up after " +
                                    std::to_string(kPpdChangeAttempts) + " attempts");
}
