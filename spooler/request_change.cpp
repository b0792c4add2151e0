#include "request_change.h"

#include "queue_change.h"

namespace {

// Hands back the PPD that a change replaced, unless another program changed
// the queue's PPD since (its change is kept then).
Status PutBack(CupsQueue& queue, const std::string& replaced, const std::string& changed) {
  PpdChange back;
  back.apply = [&](std::string& ppd) {
    // For another program's text this reports nothing to change, which ends ChangeQueuePpd with Ok
    // and leaves that text in place.
    if (ppd != changed) return false;
    ppd = replaced;
    return true;
  };
  // Any text but the changed one will do, so the restored PPD need not come back byte for byte.
  back.holds = [&](const std::string& ppd) { return ppd != changed; };
  return ChangeQueuePpd(queue, back);
}

}  // namespace

Status ChangeQueueByRequest(CupsQueue& queue, const QueueRequest& request,
                            const LabelPageSize* added,
                            const std::function<Status(const OptionChanges&)>& set_options,
                            const std::string* fetched, const ServerDefaults* defaults,
                            const std::function<bool()>& go_ahead) {
  // Read before anything changes: a failure here leaves the queue alone.
  // Those read with the state, under the same lock, hold still.
  ServerDefaults own;
  Status status = Status::Ok();
  if (defaults != nullptr) {
    own = *defaults;
  } else {
    status = queue.ReadOwnDefaults(own);
  }
  if (!status.ok()) return status;

  std::vector<NamedSize> removed;
  bool handed_back = false;
  std::string replaced, changed;
  PpdChange change;
  change.fetched = fetched;
  change.go_ahead = go_ahead;
  // The page sizes of the PPD the change was last made on: what the
  // queue's options select is told from them.
  std::vector<NamedSize> sizes_before;
  change.apply = [&](std::string& ppd) {
    sizes_before = PageSizesInOrder(ppd);
    return ChangePpdByRequest(ppd, request, added, removed);
  };
  change.holds = [&](const std::string& ppd) {
    std::string again = ppd;
    std::vector<NamedSize> unused;
    return !ChangePpdByRequest(again, request, added, unused);
  };
  change.handed_back = [&](const std::string& before, const std::string& after) {
    handed_back = true;
    replaced = before;
    changed = after;
  };
  status = ChangeQueuePpd(queue, change);
  if (!status.ok()) return status;

  const OptionChanges options = PlanServerDefaults(own, request, removed, sizes_before,
                                                   added != nullptr ? added->keyword : "");
  status = set_options ? set_options(options) : queue.SetOwnDefaults(options);
  if (status.ok() || !handed_back) return status;
  const Status back = PutBack(queue, replaced, changed);
  if (back.ok()) return status;
  // The queue holds the new PPD: its way back is owed.
  return Status::Failed(kOutcomeUnknown, status.text() + "; the PPD it started from could not be "
                                                         "put back either: " + back.text());
}
