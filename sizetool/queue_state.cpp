/*
 * Turns the spooler side's answer, one tab-separated record per line, into a QueueState that
 * callers can then ask about single labels.
 */
#include "queue_state.h"

#include "handed_labels.h"

bool QueueState::Shows(const std::string& id) const {
  const auto found = labels.find(id);
  return found != labels.end() && found->second == "yes";
}

// On false, state keeps what was read up to the bad line, so it counts only when the result is
// true.
bool ReadQueueState(const std::string& answer, QueueState& state) {
  state = QueueState();
  bool said_queue = false;
  size_t start = 0;
  while (start < answer.size()) {
    const size_t end = answer.find('\n', start);
    // A last line without its newline means the answer was cut short, so it is refused.
    if (end == std::string::npos) return false;
    const std::vector<std::string> f = TabFields(answer.substr(start, end - start));
    start = end + 1;
    if (f[0] == "queue" && f.size() == 2) {
      said_queue = true;
      if (f[1] == "ok") state.queue = QueueState::Queue::kOk;
      else if (f[1] == "unknown") state.queue = QueueState::Queue::kUnknown;
      else if (f[1] == "noppd") state.queue = QueueState::Queue::kNoPpd;
      else if (f[1] == "none") state.queue = QueueState::Queue::kNoServer;
      else return false;
    } else if (f[0] == "label" && f.size() == 3) {
      state.labels[f[1]] = f[2];
    } else if (f[0] == "default" && f.size() == 4) {
      state.defaults.push_back({f[1], f[2], f[3]});
    } else {
      return false;
    }
  }
  // Without a queue line the preset kOk would pass for an answer, so an empty text does not read
  // either.
  return said_queue;
}

