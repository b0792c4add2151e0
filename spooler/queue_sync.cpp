#include "queue_sync.h"

LabelPageSize PageSizeOf(const HandedLabel& label) {
  return PageSizeOf(label.id, label.name, label.geometry);
}

bool QueueShows(const std::string& ppd, const HandedLabel& label) {
  return ShowsLabelPageSize(ppd, PageSizeOf(label), kFigureSlack);
}

SyncChanges PlanSync(const std::string& ppd, const std::vector<HandedLabel>& labels,
                     const std::set<std::string>& kept) {
  SyncChanges changes;
  std::set<std::string> present = LabelKeywords(ppd);
  for (const HandedLabel& label : labels) {
    if (!QueueShows(ppd, label)) {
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
  for (const auto* group : {&changes.corrected, &changes.added}) {
    for (const HandedLabel& label : *group) ppd = AddLabelPageSize(ppd, PageSizeOf(label));
  }
}
