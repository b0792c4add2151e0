#include "queue_change.h"

#include <cstdlib>

#include "queue_printing.h"

namespace {

Status CalledOff() {
  return Status::Failed(kChangeCalledOff, "the change was called off; nothing was changed");
}

// The checks before a hand-back: the queue prints nothing, then the PPD as
// it is now, fetched only after the wait, so that whatever changed it
// during the wait is kept.
Status CheckBeforeHandBack(CupsQueue& queue, PrintingWait& wait, std::string& current) {
  Status status = wait.UntilIdle();
  if (status.ok()) status = queue.FetchPpd(current);
  return status;
}

}  // namespace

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
  bool awaiting_go = static_cast<bool>(change.go_ahead);
  for (int attempt = 0; attempt < kPpdChangeAttempts; ++attempt) {
    std::string changed = base;
    if (!change.apply(changed)) {
      return !awaiting_go || change.go_ahead() ? Status::Ok() : CalledOff();
    }
    if (before_hand_back) before_hand_back();
    // A change that starts from a PPD fetched a moment ago, on a queue
    // Open's answer found idle before that fetch, has had its checks; they
    // serve when the go-ahead comes soon enough after them.
    std::string current;
    auto checked = queue.opened_at();
    if (awaiting_go && change.fetched != nullptr && queue.idle_at_open()) {
      current = base;
    } else {
      status = CheckBeforeHandBack(queue, wait, current);
      if (!status.ok()) return status;
      checked = std::chrono::steady_clock::now();
    }
    if (awaiting_go) {
      awaiting_go = false;
      if (!change.go_ahead()) return CalledOff();
      if (std::chrono::steady_clock::now() - checked > kFreshChecks) {
        status = CheckBeforeHandBack(queue, wait, current);
        if (!status.ok()) return status;
      }
    }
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
