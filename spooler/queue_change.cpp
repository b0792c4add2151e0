#include "queue_change.h"

#include <cstdlib>

#include "ppd_page_sizes.h"
#include "queue_printing.h"

namespace {

Status CalledOff() {
  return Status::Failed(kChangeCalledOff, "the change was called off; nothing was changed");
}

// A PPD the kit would refuse to fetch again is never handed back: every
// later change of the queue would fail. How many labels fit is told from
// what the change's labels cost each.
Status TooLarge(const std::string& base, const std::string& changed) {
  constexpr size_t kMost = CupsQueue::kMostPpdBytes;
  std::string room;
  const size_t before = LabelKeywords(base).size();
  const size_t after = LabelKeywords(changed).size();
  if (after > before && changed.size() > base.size() && base.size() < kMost) {
    const size_t each = (changed.size() - base.size() + (after - before) - 1) / (after - before);
    room = "; it can hold about " + std::to_string(before + (kMost - 1 - base.size()) / each) +
           " labels";
  }
  return Status::Failed(kQueueFailed, "the queue's PPD would be larger than " +
                                          std::to_string(kMost >> 20) +
                                          " MB, more than the kit reads back" + room +
                                          "; nothing was changed");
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
    if (changed.size() >= CupsQueue::kMostPpdBytes) return TooLarge(base, changed);
    if (before_hand_back) before_hand_back();
    if (awaiting_go) {
      awaiting_go = false;
      if (!change.go_ahead()) return CalledOff();
    }
    // The checks right before the hand-back, every time: a job that
    // started or a writer that changed the PPD a moment ago is seen.
    std::string current;
    status = CheckBeforeHandBack(queue, wait, current);
    if (!status.ok()) return status;
    if (current != base) {
      base = current;
      continue;
    }
    status = queue.PutPpd(changed);
    if (!status.ok()) return status;
    // The server took the PPD: one that cannot be read back may hold the
    // change or another writer's.
    status = queue.FetchPpd(current);
    if (!status.ok()) return Status::Failed(kOutcomeUnknown, status.text());
    if (change.holds(current)) {
      if (change.handed_back) change.handed_back(base, current);
      return Status::Ok();
    }
    base = current;
  }
  return Status::Failed(kQueueFailed, "another program kept changing the queue's PPD; gave up after " +
                                    std::to_string(kPpdChangeAttempts) + " attempts");
}
