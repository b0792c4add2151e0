// What the queue says before a label change begins: whether the server
// has the queue and its PPD, whether it shows the labels the change is
// about, and which of its defaults name them, as the spooler-side program
// answers before it makes the change.
#ifndef QUEUE_STATE_H
#define QUEUE_STATE_H

#include <map>
#include <string>
#include <vector>

#include "handed_labels.h"
#include "status.h"

struct QueueState {
  enum class Queue { kOk, kUnknown, kNoPpd, kNoServer };
  Queue queue = Queue::kOk;
  // Per identifier: "yes" (shown as the driver has it), "no" (there but
  // otherwise) or "absent".
  std::map<std::string, std::string> labels;
  // A default that names one of the labels: its attribute, value and the
  // identifier of the label it names.
  struct Default {
    std::string attribute, value, id;
  };
  std::vector<Default> defaults;

  bool has_queue() const { return queue == Queue::kOk; }
  bool Shows(const std::string& id) const;
};

// The answer's text read into state; false when it does not read.
bool ReadQueueState(const std::string& answer, QueueState& state);

#endif
