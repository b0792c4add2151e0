#include "label_plan.h"

#include <sys/time.h>

#include "file_read.h"
#include "install_paths.h"
#include "label_lookup.h"
#include "line_io.h"
#include "numbers.h"
#include "paper_records.h"
#include "param_table.h"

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

Status Rewrite(PlannedFile& file, const RewriteRule& rule, int& changed) {
  std::string out;
  changed = RewriteText(file.current(), rule, out);
  if (changed < 0) return Status::SystemError(Status::Operation::kAccessFile, file.path, ENOMEM);
  file.after = std::move(out);
  file.edited = true;
  return Status::Ok();
}

// Drops the lines that begin with prefix (the label's identifier and the
// character that follows it in that file). The few lines are searched
// for, not every line looked at: files of thousands of labels.
void DropLinesBeginningWith(PlannedFile& file, const std::string& prefix, int& changed) {
  const std::string& in = file.current();
  const std::string after_line_feed = "\n" + prefix;
  changed = 0;
  std::string out;
  size_t copied = 0;
  size_t at = in.compare(0, prefix.size(), prefix) == 0 ? 0 : in.find(after_line_feed);
  if (at != 0 && at != std::string::npos) ++at;
  while (at != std::string::npos) {
    if (changed++ == 0) out.reserve(in.size());
    out.append(in, copied, at - copied);
    const size_t line_feed = in.find('\n', at);
    copied = line_feed == std::string::npos ? in.size() : line_feed + 1;
    at = copied < in.size() ? in.find(after_line_feed, copied - 1) : std::string::npos;
    if (at != std::string::npos) ++at;
  }
  if (changed == 0) return;
  out.append(in, copied, std::string::npos);
  file.after = std::move(out);
  file.edited = true;
}

// The settings file's media size names the label: it moves to the label's
// successor, or falls back to a built-in size. Blanks and tabs do not
// count, as for the settings tool.
Status MoveMediaSize(PlannedFile& file, const std::string& id, const std::string& successor) {
  const std::string named = "MediaSize=" + id;
  const std::string moved =
      "MediaSize=" + (successor.empty() ? std::string(kDeletedLabelMediaSize) : successor) + "\n";
  RewriteRule rule;
  rule.line = [&named, &moved](const char* line, int length, bool whole) {
    LineEdit edit;
    if (whole && LineIsOnly(line, length, named)) {
      edit.action = LineEdit::kReplace;
      edit.text = moved;
    }
    return edit;
  };
  int changed = 0;
  return Rewrite(file, rule, changed);
}

// Every line copied, entry (when given) after each "[CustomTape]" section
// header line, and appended after the last.
Status CopyAndAdd(PlannedFile& file, const std::string& entry, const std::string& appended) {
  RewriteRule rule;
  if (!entry.empty()) {
    rule.line = [&entry](const char* line, int length, bool whole) {
      LineEdit edit;
      if (whole && LineIsOnly(line, length, "[CustomTape]")) edit.after = entry;
      return edit;
    };
  }
  rule.append = appended;
  int changed = 0;
  return Rewrite(file, rule, changed);
}

// Takes the stored label (function-file identifier old_id) out of the
// planned files: its lines in the function and paper information files,
// the settings file's media size (moved to successor) and its geometry
// lines. Not found when the function file has no entry line for it.
Status PlanRemoval(LabelPlan& plan, const std::string& successor) {
  int changed = 0;
  DropLinesBeginningWith(plan.files[kFunction], plan.old_id + "/", changed);
  // The name stands only on a line that is no entry (a comment, say).
  if (changed == 0) return Status::NotFound();
  // The paper information file's identifier is the one the later files use.
  const LabelLookup info = FindLabelInText(plan.files[kPaperInfo].current(), plan.name);
  if (info.error != 0) {
    return Status::SystemError(Status::Operation::kAccessFile, plan.files[kPaperInfo].path,
                               info.error);
  }
  if (!info.found()) return Status::Ok();
  DropLinesBeginningWith(plan.files[kPaperInfo], info.id + "/", changed);
  DropLinesBeginningWith(plan.files[kImagingArea], info.id + ":", changed);
  DropLinesBeginningWith(plan.files[kPaperDimension], info.id + ":", changed);
  return MoveMediaSize(plan.files[kSettings], info.id, successor);
}

// The stored label's entry in the function file, and its geometry.
Status FindStored(LabelPlan& plan) {
  const PlannedFile& function = plan.files[kFunction];
  const LabelLookup stored = FindLabelInText(function.before, plan.name);
  if (stored.error != 0) {
    return Status::SystemError(Status::Operation::kAccessFile, function.path, stored.error);
  }
  plan.old_id = stored.id;
  if (!stored.found()) return Status::Ok();
  plan.old_label.id = plan.old_id;
  plan.old_label.name = plan.name;
  plan.old_label.has_geometry =
      LabelGeometryInTexts(plan.old_id, plan.files[kPaperDimension].before,
                           plan.files[kImagingArea].before, plan.old_label.geometry);
  plan.old_label.media_type = MediaTypeOfRecord(plan.model, plan.name);
  return Status::Ok();
}

// Whether text holds line (with its line feed) as one of its lines.
bool HoldsLine(const std::string& text, const std::string& line) {
  return text.compare(0, line.size(), line) == 0 || text.find("\n" + line) != std::string::npos;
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
        HoldsLine(plan.files[kPaperInfo].before, PaperInfoLine(id, request, geometry)) &&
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
  status = CopyAndAdd(plan.files[kFunction], id + "/" + plan.name + "\n", "");
  if (status.ok()) status = CopyAndAdd(plan.files[kPaperInfo], "", PaperInfoLine(id, request, geometry));
  if (status.ok()) status = CopyAndAdd(plan.files[kImagingArea], "", ImagingAreaLine(id, geometry));
  if (status.ok()) {
    status = CopyAndAdd(plan.files[kPaperDimension], "", PaperDimensionLine(id, geometry));
  }
  return status;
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
