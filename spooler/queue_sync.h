// Bringing a queue's custom page sizes in step with the driver's labels:
// each label there with the figures an addition gives it, and no other
// entry of the identifier's shape but those another model's labels keep.
// The PPD's own sizes are never touched.
#ifndef QUEUE_SYNC_H
#define QUEUE_SYNC_H

#include <set>
#include <string>
#include <vector>

#include "handed_labels.h"
#include "ppd_page_sizes.h"

// How far the figures of a label's *ImageableArea may lie from those worked
// out again from the driver's files (which give them back only to their
// rounding) and still agree.
inline constexpr double kFigureSlack = 0.011;

// The page size an addition of the label gives (ppd_page_sizes.h).
LabelPageSize PageSizeOf(const HandedLabel& label);

// Whether the PPD shows the label as an addition would.
bool QueueShows(const std::string& ppd, const HandedLabel& label);
bool QueueShows(const PpdSizeIndex& ppd, const HandedLabel& label);

// What a sync changes in a PPD.
struct SyncChanges {
  std::vector<HandedLabel> added;      // not there at all
  std::vector<HandedLabel> corrected;  // there, but not as the driver has it
  std::set<std::string> removed;       // there, but the driver has no such label

  bool empty() const { return added.empty() && corrected.empty() && removed.empty(); }
};

// The changes that make the PPD's custom page sizes exactly the labels,
// leaving those of the kept keywords (labels of other models sharing the
// queue) as they are.
SyncChanges PlanSync(const std::string& ppd, const std::vector<HandedLabel>& labels,
                     const std::set<std::string>& kept = {});

// Makes the changes in ppd.
void ApplySync(std::string& ppd, const SyncChanges& changes);

#endif
