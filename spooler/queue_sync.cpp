/*
 * Compares a PPD's custom page sizes with the driver's labels and carries out the difference.
 * PlanSync only reads the PPD and sorts the work into groups; ApplySync then rewrites the text
 * from them. Both get a label's figures from PageSizeOf, so the check and the addition agree.
 */
#include "queue_sync.h"

LabelPageSize PageSizeOf(const HandedLabel& label) {
  return PageSizeOf(label.id, label.name, label.geometry);
}

bool QueueShows(const PpdSizeIndex& ppd, const HandedLabel& label) {
  return ppd.Shows(PageSizeOf(label), kFigureSlack);
}

bool QueueShows(const std::string& ppd, const HandedLabel& label) {
  return QueueShows(PpdSizeIndex(ppd), label);
}

SyncChanges PlanSync(const std::string& ppd, const std::vector<HandedLabel>& labels,
                     const std::set<std::string>& kept) {
  SyncChanges changes;
  const PpdSizeIndex index(ppd);
  // Starts as the label keywords in the PPD; those that neither labels nor kept strike out are
  // left for removal.
  std::set<std::string> present = index.label_keywords();
  for (const HandedLabel& label : labels) {
    if (!QueueShows(index, label)) {
      (present.count(label.id) != 0 ? changes.corrected : changes.added).push_back(label);
    }
    present.erase(label.id);
  }
  for (const std::string& id : kept) present.erase(id);
  changes.removed = present;
  return changes;
}

void ApplySync(std::string& ppd, const SyncChanges& changes) {
  RemoveLabelPageSizes(ppd, changes.removed);
  std::vector<LabelPageSize> sizes;
  for (const auto* group : {&changes.corrected, &changes.added}) {
    for (const HandedLabel& label : *group) sizes.push_back(PageSizeOf(label));
  }
  ppd = AddLabelPageSizes(ppd, sizes);
}
