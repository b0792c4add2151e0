#include "label_change.h"

#include <cmath>
#include <vector>

#include "add_label.h"
#include "driver_files_backup.h"
#include "driver_labels.h"
#include "file_replace.h"
#include "install_paths.h"
#include "remove_label.h"

namespace {

// Takes the new label's page size back out of the queue, then puts the
// driver's files back; the first failure of the two is kept.
Status TakeBack(const LabelRequest& request, const std::string& id, DriverFilesBackup& files) {
  Status queue = RemoveFromQueue(request, LabelLookup{id, 0});
  Status restored = files.Restore();
  return queue.failed() ? queue : restored;
}

// A deleted label's page size back in the queue, from the driver's files
// as they are again: its figures agree with those it had to their rounding.
Status GiveBackToQueue(const LabelRequest& request, const std::string& id) {
  std::vector<DriverLabel> labels;
  Status read = ReadDriverLabels(request.model_name, labels);
  if (read.failed()) return read;
  for (const DriverLabel& label : labels) {
    if (label.id != id || !label.has_geometry) continue;
    LabelRequest again = request;
    again.width = static_cast<int32_t>(std::trunc(label.geometry.width_mm));
    again.length = static_cast<int32_t>(std::trunc(label.geometry.length_mm));
    again.media_type = label.media_type >= 0 && label.media_type <= 2 ? label.media_type : 1;
    return AddToQueue(again, label.geometry, id);
  }
  return Status::Ok();
}

}  // namespace

ChangeResult AddLabelWhole(const LabelRequest& request, const LabelGeometry& geometry,
                           const CustomTapeRecord& record, const LabelLookup& stored) {
  ChangeResult result;
  const std::string model = request.model_name;
  // The new record, safe on disk beside the old one, which stays the
  // record until the end.
  FileReplacement tape;
  result.status = PrepareCustomTapeFile(request.model_name, request.label_name, record, tape);
  if (result.status.failed()) return result;
  DriverFilesBackup files;
  result.status = files.Keep(model, {CustomTapeFilePath(model, request.label_name)});
  if (result.status.failed()) return result;

  result.id = NewLabelId(request);
  // The queue keeps an earlier label's page size for now: nothing of the
  // queue changes before the addition.
  Status step = RemoveFromQueue(request, LabelLookup{"", 0});
  if (!step.failed()) step = RemoveFromDriverFiles(request, stored, result.id);
  if (!step.failed()) step = AddToQueue(request, geometry, result.id);
  if (step.failed()) {
    result.status = step;
    result.way_back = files.Restore();
    return result;
  }
  // The queue has the new label: from here on a failure takes it back out.
  step = AddToDriverFiles(request, geometry, result.id);
  if (!step.failed()) step = tape.Commit();
  if (!step.failed() && stored.found()) step = RemoveFromQueue(request, stored, result.id);
  if (step.failed()) {
    result.status = step;
    result.way_back = TakeBack(request, result.id, files);
    return result;
  }
  files.Discard();
  return result;
}

ChangeResult DeleteLabelWhole(const LabelRequest& request) {
  ChangeResult result;
  const std::string model = request.model_name;
  const LabelLookup entry = FindLabel(FunctionFilePath(model), request.label_name);
  DriverFilesBackup files;
  // Nothing to keep when there is no such label: nothing is rewritten.
  if (entry.found()) {
    result.status = files.Keep(model);
    if (result.status.failed()) return result;
  }
  result.status = RemoveFromQueue(request, entry);
  if (result.status.failed()) return result;
  result.status = RemoveFromDriverFiles(request, entry);
  if (result.status.failed() && entry.found()) {
    result.way_back = files.Restore();
    if (!result.way_back.failed()) result.way_back = GiveBackToQueue(request, entry.id);
  }
  return result;
}
