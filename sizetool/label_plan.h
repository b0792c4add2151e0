// The plan of a label change: every file the change rewrites, read once,
// with the contents it will have, worked out in memory before anything is
// written. A plan that could not be made changes nothing.
#ifndef LABEL_PLAN_H
#define LABEL_PLAN_H

#include <string>
#include <vector>

#include "media_record.h"
#include "driver_labels.h"
#include "label_request.h"
#include "status.h"

// One file of the change: its contents before and after.
struct PlannedFile {
  std::string path;
  bool existed = true;  // false: the change creates it
  std::string before;
  std::string after;    // once edited
  bool edited = false;
  // The contents the change gives it so far.
  const std::string& current() const { return edited ? after : before; }
  bool changes() const { return existed ? edited && before != after : !current().empty(); }
};

struct LabelPlan {
  enum class Kind { kAdd, kReplace, kDelete };
  Kind kind = Kind::kAdd;
  std::string model;
  std::string name;
  std::string old_id;  // the stored label's identifier (replace, delete)
  std::string new_id;  // the identifier the label gets (add, replace)
  // The stored label as the driver's files give it; has_geometry false
  // when they have no geometry lines for it.
  DriverLabel old_label;
  // An addition whose label is stored exactly as it would be written: no
  // file changes, at most the queue is to be given the label again.
  bool stored_as_written = false;
  // Function, paper information, settings, imaging-area and
  // paper-dimension file, then (an addition) the media record. The
  // settings file may be missing: the head's figures then go unchecked,
  // and there is no media size to move.
  std::vector<PlannedFile> files;

  bool replacing() const { return kind == Kind::kReplace; }
};

// Plans the addition of the request's label with the geometry (its
// resolution and head width set) and media record: a replacement when the
// name is stored. Fails with the file and the reason when a data file is
// not there, not a regular file or cannot be read.
// The new identifier is given_id when given (one that a label already has, in
// this model's files or in the queue, is not used again), else made from
// the clock.
Status PlanAddition(const LabelRequest& request, const LabelGeometry& geometry,
                    const CustomTapeRecord& record, LabelPlan& plan,
                    const std::string& given_id = "");

// Plans the deletion of the request's label. Not found when the function
// file has no entry of the name.
Status PlanDeletion(const LabelRequest& request, LabelPlan& plan);

// The new identifier of a label, from its name, size and the clock.
std::string NewLabelId(const LabelRequest& request);

// The identifier after id, of the same name and size: its clock part one
// further. A clock that moves in coarse steps gives two runs at one moment
// the same identifier; the later one takes the next.
std::string NextLabelId(const std::string& id);

#endif
