#include "label_plan.h"

#include <sys/time.h>

#include "file_read.h"
#include "install_paths.h"
#include "label_lookup.h"
#include "function_file.h"
#include "numbers.h"
#include "paper_records.h"
#include "param_table.h"
#include "settings_file.h"
#include "text_lines.h"

namespace {

enum FileIndex { kFunction, kPaperInfo, kSettings, kImagingArea, kPaperDimension, kRecord };

// Reads the model's five data files into the plan; each must be there.
Status ReadDataFiles(const std::string& model, LabelPlan& plan) {
  const std::string paths[] = {FunctionFilePath(model), PaperInfoFilePath(model),
                               SettingsFilePath(model), ImagingAreaFilePath(model),
                               PaperDimensionFilePath(model)};
  for (const std::string& path : paths) {
    PlannedFile file;
    file.path = path;
    Status read = ReadDataFile(path, file.before);
    if (read.system_error() == ENOENT && plan.files.size() == kSettings) {
      file.existed = false;
      read = Status::Ok();
    }
    if (!read.ok()) return read;
    plan.files.push_back(std::move(file));
  }
  return Status::Ok();
}

// Drops the lines that begin with prefix (the label's identifier and the
// character that follows it in that file).
void DropLines(PlannedFile& file, const std::string& prefix, int& changed) {
  std::string out;
  changed = DropLinesBeginningWith(file.current(), prefix, out);
  if (changed == 0) return;
  file.after = std::move(out);
  file.edited = true;
}

// The settings file's media size names the label: it moves to the label's
// successor, or falls back to a built-in size. Blanks and tabs do not
// count, as for the settings tool.
Status MoveMediaSize(PlannedFile& file, const std::string& id, const std::string& successor) {
  std::string text = file.current();
  ReplaceSetting(text, "MediaSize", id,
                 successor.empty() ? std::string(kDeletedLabelMediaSize) : successor);
  file.after = std::move(text);
  file.edited = true;
  return Status::Ok();
}

// The file with the entry line after each "[CustomTape]" header.
void AddEntry(PlannedFile& file, const std::string& entry_line) {
  std::string text = file.current();
  AddEntryLine(text, entry_line);
  file.after = std::move(text);
  file.edited = true;
}

// The file with a record line appended.
void AddRecord(PlannedFile& file, const std::string& line) {
  std::string text = file.current();
  AppendLines(text, line);
  file.after = std::move(text);
  file.edited = true;
}

// Takes the stored label (function-file identifier old_id) out of the
// planned files: its lines in the function and paper information files,
// the settings file's media size (moved to successor) and its geometry
// lines. Not found when the function file has no entry line for it.
Status PlanRemoval(LabelPlan& plan, const std::string& successor) {
  int changed = 0;
  DropLines(plan.files[kFunction], plan.old_id + "/", changed);
  // The name stands only on a line that is no entry (a comment, say).
  if (changed == 0) return Status::NotFound();
  // The paper information file's identifier is the one the later files use.
  const std::string info = FindLabelInText(plan.files[kPaperInfo].current(), plan.name);
  if (info.empty()) return Status::Ok();
  DropLines(plan.files[kPaperInfo], info + "/", changed);
  DropLines(plan.files[kImagingArea], info + ":", changed);
  DropLines(plan.files[kPaperDimension], info + ":", changed);
  return MoveMediaSize(plan.files[kSettings], info, successor);
}

// The stored label's entry in the function file, and its geometry.
Status FindStored(LabelPlan& plan) {
  const PlannedFile& function = plan.files[kFunction];
  plan.old_id = FindLabelInText(function.before, plan.name);
  if (plan.old_id.empty()) return Status::Ok();
  plan.old_label.id = plan.old_id;
  plan.old_label.name = plan.name;
  plan.old_label.has_geometry =
      LabelGeometryInTexts(plan.old_id, plan.files[kPaperDimension].before,
                           plan.files[kImagingArea].before, plan.old_label.geometry);
  plan.old_label.media_type = MediaTypeOfRecord(plan.model, plan.name);
  return Status::Ok();
}

}  // namespace

std::string NewLabelId(const LabelRequest& request) {
  struct timeval now = {0, 0};
  // The clock only makes identifiers differ; a failed reading gives zeros.
  if (gettimeofday(&now, nullptr) != 0) now = {0, 0};
  return MakeLabelId(request.label_name, request.width, request.length, now.tv_sec, now.tv_usec);
}

std::string NextLabelId(const std::string& id) {
  // The last four hexadecimal digits are the clock's microseconds.
  std::string next = id;
  for (size_t i = next.size(); i-- > next.size() - 4;) {
    const int digit = HexDigitValue(next[i]);
    if (digit < 15) {
      next[i] = HexDigit(static_cast<unsigned>(digit + 1));
      return next;
    }
    next[i] = '0';
  }
  return next;
}

Status PlanAddition(const LabelRequest& request, const LabelGeometry& geometry,
                    const CustomTapeRecord& record, LabelPlan& plan, const std::string& given_id) {
  plan = LabelPlan();
  plan.model = request.model_name;
  plan.name = request.label_name;
  Status status = ReadDataFiles(plan.model, plan);
  if (!status.ok()) return status;

  PlannedFile tape;
  tape.path = CustomTapeFilePath(plan.model, plan.name);
  status = ReadDataFile(tape.path, tape.before);
  if (status.system_error() == ENOENT) {
    tape.existed = false;
  } else if (!status.ok()) {
    return status;
  }
  tape.after = std::string(reinterpret_cast<const char*>(kCustomTapeCommandHeader),
                           kCommandHeaderSize) +
               std::string(reinterpret_cast<const char*>(record.bytes), kCustomTapeRecordSize);
  tape.edited = true;

  status = FindStored(plan);
  if (!status.ok()) return status;
  if (!plan.old_id.empty()) {
    // Stored exactly as this addition would write it: the comparison is of
    // what would be written, under the stored identifier.
    const std::string& id = plan.old_id;
    plan.stored_as_written =
        tape.existed && tape.before == tape.after &&
        HoldsLine(plan.files[kPaperInfo].before, PaperInfoLine(id, PaperInfoOf(request), geometry)) &&
        HoldsLine(plan.files[kImagingArea].before, ImagingAreaLine(id, geometry)) &&
        HoldsLine(plan.files[kPaperDimension].before, PaperDimensionLine(id, geometry));
  }
  plan.files.push_back(std::move(tape));
  if (plan.stored_as_written) {
    plan.new_id = plan.old_id;
    for (PlannedFile& file : plan.files) file.edited = false;
    return Status::Ok();
  }

  plan.new_id = given_id.empty() ? NewLabelId(request) : given_id;
  // An identifier the model's files hold already would name two labels.
  while (plan.files[kFunction].before.find(plan.new_id) != std::string::npos ||
         plan.files[kPaperInfo].before.find(plan.new_id) != std::string::npos) {
    plan.new_id = NextLabelId(plan.new_id);
  }
  plan.kind = plan.old_id.empty() ? LabelPlan::Kind::kAdd : LabelPlan::Kind::kReplace;
  if (plan.replacing()) {
    status = PlanRemoval(plan, plan.new_id);
    if (status.not_found()) status = Status::Ok();
    if (!status.ok()) return status;
  }
  const std::string& id = plan.new_id;
  AddEntry(plan.files[kFunction], EntryLineText(id, plan.name));
  AddRecord(plan.files[kPaperInfo], PaperInfoLine(id, PaperInfoOf(request), geometry));
  AddRecord(plan.files[kImagingArea], ImagingAreaLine(id, geometry));
  AddRecord(plan.files[kPaperDimension], PaperDimensionLine(id, geometry));
  return Status::Ok();
}

Status PlanDeletion(const LabelRequest& request, LabelPlan& plan) {
  plan = LabelPlan();
  plan.kind = LabelPlan::Kind::kDelete;
  plan.model = request.model_name;
  plan.name = request.label_name;
  Status status = ReadDataFiles(plan.model, plan);
  if (status.ok()) status = FindStored(plan);
  if (!status.ok()) return status;
  if (plan.old_id.empty()) return Status::NotFound();
  return PlanRemoval(plan, "");
}
