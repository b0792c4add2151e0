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
#include "sibling_tool.h"
#include "status.h"

struct QueueCall {
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> env;
  std::string input;
  bool empty() const { return args.empty(); }
};

// The call that makes the plan's change in the queue: the addition's or
// the removal's argument list, the request on standard input.
QueueCall ForwardCall(const LabelPlan& plan, const std::string& queue,
                      const LabelRequest& request, const LabelGeometry& geometry);

// The call that takes the change back, giving back the removed label and
// the defaults that named it as the state had them; empty when the queue
// has nothing to take back (no server, or a queue that is not there or has
// no PPD).
QueueCall UndoCall(const LabelPlan& plan, const std::string& queue, const QueueState& state);

// Whether UndoCall gives the same call for both states: it reads of a
// state only whether the queue is there and the defaults naming the
// stored label.
bool SameUndo(const LabelPlan& plan, const QueueState& one, const QueueState& other);

// The labels the state question is about: the stored one, as the driver's
// files give it (as the addition gives it when stored as written), and the
// new one, whose identifier no page size of the queue may have.
std::vector<HandedLabel> LabelsToAsk(const LabelPlan& plan, const LabelGeometry& geometry);

// The forward call as one run of the spooler side in two steps: asked what
// the queue holds before anything changes (the program then holds the
// queue's lock), and told to go ahead once the driver's files stand, or
// that the change is called off.
class QueueHandBack {
 public:
  // Starts the call and asks for the queue's state; the caller may work
  // on while the program finds out.
  Status Ask(const std::string& model, const QueueCall& forward,
             const std::vector<HandedLabel>& labels);
  // Reads the state asked for. A queue that cannot be asked (the server
  // does not answer; an addition's queue that is not there) fails here,
  // the program having said why.
  Status Answer(QueueState& state);
  // The queue gets the change: the go-ahead given, the program makes it
  // while the caller goes on.
  Status Go();
  // Done once the program says it made the change ("done"), or else when
  // it ended with status 0. A program that said so still ends on its own:
  // End waits for that while the caller commits.
  Status Done();
  // Waits for the end of a program that said it made the change; how it
  // ends changes nothing then.
  void End();
  // Nothing changes in the queue.
  void CallOff();

 private:
  SiblingSession session_;
  std::string program_;
  std::string queue_;  // the queue's name, for a message
  Status went_;  // how giving the go-ahead went
};

// Runs a call without a question: the way back.
Status HandToQueue(const std::string& model, const QueueCall& call);

#endif
