/*
 * Compares a PPD's label sizes with a list of labels and applies the difference. PageSizeOf
 * supplies the figures both for the check and for the addition, so the two work from the same
 * conversion. PlanSync only sorts the differences into groups and leaves the text alone; ApplySync
 * edits it, removals first.
 */
#include "queue_sync.h"

#include <cmath>

#include "label_geometry.h"

LabelPageSize PageSizeOf(const HandedLabel& label) {
  const auto dimension = PaperDimensionFigures(label.geometry);
  LabelPageSize size;
  size.keyword = label.id;
  size.name = label.name;
  size.width = dimension[0];
  size.length = dimension[1];
  size.area = ImageableAreaFigures(label.geometry);
  // Whole millimetres of the length as typed: a length worked out again
  // from points (99.999) is the 100 it was.
  size.length_mm = static_cast<int>(std::floor(label.geometry.length_mm * 100 + 0.5) / 100);
  return size;
}

bool QueueShows(const std::string& ppd, const HandedLabel& label) {
  return ShowsLabelPageSize(ppd, PageSizeOf(label), kFigureSlack);
}

SyncChanges PlanSync(const std::string& ppd, const std::vector<HandedLabel>& labels,
                     const std::set<std::string>& kept) {
  SyncChanges changes;
  // Labels and kept keywords are struck off this set as they are met; what remains at the end is
  // removed. A label's own strike comes after the lookup that tells corrected from added.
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
