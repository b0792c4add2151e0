// A queue's part of a label change, or of its way back, made from the whole
// request (queue_request.h) at once: one PPD hand-back (none when the PPD
// needs no change) and at most one change of the queue's own options (none
// when they stay). cupsd restarts a printing job on each hand-back, and a
// change in several requests could be cut off halfway.
#ifndef REQUEST_CHANGE_H
#define REQUEST_CHANGE_H

#include <functional>

#include "cups_queue.h"
#include "ppd_page_sizes.h"
#include "queue_request.h"

// Makes the request's change in the queue, the added label's page size
// with it (added is nullptr for a removal): the PPD through ChangeQueuePpd,
// with its wait for a printing queue and its checks, then the options. When
// the options cannot be changed after the PPD went back, the PPD the change
// started from goes back too (as far as the server lets it), so that a
// failure leaves the queue as it was. Fails as the fetch does (kNoPpd) for a
// queue without a PPD. set_options sends the options' changes in place of
// CupsQueue::SetOwnDefaults (a seam for tests). fetched, when set, is the
// PPD fetched a moment ago under the queue's lock (PpdChange::fetched), and
// defaults, when set, the queue's own defaults read with it. go_ahead,
// when set, is waited for before anything changes (PpdChange::go_ahead).
Status ChangeQueueByRequest(
    CupsQueue& queue, const QueueRequest& request, const LabelPageSize* added,
    const std::function<Status(const OptionChanges&)>& set_options = nullptr,
    const std::string* fetched = nullptr, const ServerDefaults* defaults = nullptr,
    const std::function<bool()>& go_ahead = nullptr);

#endif
