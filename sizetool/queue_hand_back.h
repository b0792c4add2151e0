// The queue's part of a label change, and of its way back: one run of the
// spooler-side program with the argument list of an addition or a removal
// and, on its standard input, the whole request (the keywords to take out,
// the defaults to set), so that the queue gets one PPD hand-back per
// change.
#ifndef QUEUE_HAND_BACK_H
#define QUEUE_HAND_BACK_H

#include <string>
#include <utility>
#include <vector>

#include "label_plan.h"
#include "queue_state.h"
#include "status.h"

struct QueueCall {
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> env;
  std::string input;
  bool empty() const { return args.empty(); }
};

// The call that makes the plan's change in the queue, and the one that
// takes it back (giving back the removed label and the defaults that named
// it). Both empty when the queue has no part: no server, or a deletion on a
// queue that is not there or has no PPD.
struct QueueCalls {
  QueueCall forward;
  QueueCall undo;
};
QueueCalls PlanQueueCalls(const LabelPlan& plan, const std::string& queue,
                          const LabelRequest& request, const LabelGeometry& geometry,
                          const QueueState& state);

// The labels the state question is about: the stored one, as the driver's
// files give it (as the addition gives it when stored as written).
std::vector<HandedLabel> LabelsToAsk(const LabelPlan& plan, const LabelGeometry& geometry);

// Runs the call with the model's spooler-side program.
Status HandToQueue(const std::string& model, const QueueCall& call);

#endif
