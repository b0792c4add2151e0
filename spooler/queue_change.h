// One change of a queue's PPD, made so that it holds: fetch, change, hand
// back, and fetch again to see it there. Another program (lpadmin, a web
// interface) may change the PPD at the same time; the kit's own runs take
// turns through the queue's lock, but those others do not.
#ifndef QUEUE_CHANGE_H
#define QUEUE_CHANGE_H

#include <chrono>
#include <functional>
#include <string>

#include "cups_queue.h"

struct PpdChange {
  // Makes the change in ppd; false when there is nothing to change.
  std::function<bool(std::string& ppd)> apply;
  // Whether ppd has the change in it.
  std::function<bool(const std::string& ppd)> holds;
  // When set, called once the change holds after a hand-back, with the PPD
  // the hand-back replaced and the PPD as fetched after it: what a later
  // step that fails needs to put the queue back.
  std::function<void(const std::string& replaced, const std::string& now)> handed_back;
  // When set, the PPD as fetched a moment ago under the queue's lock, which
  // the change starts from in place of a fetch of its own; it is checked
  // against the server's all the same before the hand-back.
  const std::string* fetched = nullptr;
  // When set, nothing is handed back before it returns true: the change
  // waits for a go-ahead, and makes the checks before the hand-back (the
  // queue not printing, the PPD as it started from) only after it, right
  // before the hand-back: a job that starts while the go-ahead is waited
  // for is never started over. False calls the change off: it fails with
  // kChangeCalledOff, nothing changed.
  std::function<bool()> go_ahead;
};

// How many times a change is made before the tool gives up on a PPD that
// others keep changing.
inline constexpr int kPpdChangeAttempts = 3;

// Makes the change. Before handing the PPD back it waits while the queue
// prints a job (PrintingWait: the hand-back would start that job again),
// and fails with nothing changed when the job outlasts the bound. Then it
// fetches the PPD again: when it differs from what the change started from,
// someone else changed it meanwhile, and the change is made anew on their
// version. After the hand-back it checks that the change is there, and
// makes it anew when it is not. before_hand_back runs between the change
// and the wait (a seam for tests). Fails as the fetch does for a queue
// without a PPD. A change with a go_ahead waits for it, once, before its
// first hand-back, or before it ends when there is nothing to change.
Status ChangeQueuePpd(CupsQueue& queue, const PpdChange& change,
                           const std::function<void()>& before_hand_back = nullptr);

#endif
