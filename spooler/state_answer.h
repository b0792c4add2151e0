// The answer to "-P <queue> -state": what the queue holds of the labels the
// paper size tool asks about, before a change begins, so that the change
// and its way back can be planned. Standard input holds an optional first
// line "need\tppd" and then the labels (handed_labels.h); the answer is
//
//   queue\t<ok|unknown|noppd|none>
//   label\t<identifier>\t<yes|no|absent>      for each label, in order
//   default\t<attribute>\t<value>\t<identifier>
//
// with a default line for each of the queue's own options and the PPD's
// default size lines (queue_request.h) whose value names one of the labels,
// by its keyword or its media name.
#ifndef STATE_ANSWER_H
#define STATE_ANSWER_H

#include <string>
#include <vector>

#include "handed_labels.h"
#include "queue_request.h"

struct StateQuestion {
  // An unknown queue or one without a PPD is a failure, not an answer.
  bool need_ppd = false;
  std::vector<HandedLabel> labels;
};

// False when the text is not the optional line and label lines.
bool ReadStateQuestion(const std::string& text, StateQuestion& question);

// The answer for a queue with this PPD and these options of its own. A
// label is "yes" when the PPD shows it as an addition writes it (constraint
// lines aside), "no" when its keyword has an entry that differs, "absent"
// when it has none.
std::string StateAnswer(const std::string& ppd, const ServerDefaults& own,
                        const std::vector<HandedLabel>& labels);

// The answer for a queue that has no page sizes to tell of: "unknown" and
// "noppd" list every label as absent; "none" (no server) lists none.
std::string StateAnswerWithout(const std::string& queue_state,
                               const std::vector<HandedLabel>& labels);

#endif
