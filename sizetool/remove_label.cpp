#include "remove_label.h"

#include <string>
#include <utility>
#include <vector>

#include "custom_tape.h"
#include "debug_tool.h"
#include "install_paths.h"
#include "label_lookup.h"
#include "line_io.h"
#include "sibling_environment.h"
#include "sibling_tool.h"

namespace {

Status FileFailure(const std::string& path, int error) {
  return Status::SystemError(Status::Operation::kAccessFile, path, error);
}

// Drops the lines of the file at path that begin with prefix (the label's
// identifier and the character that follows it in that file).
RewriteOutcome DropLinesBeginningWith(const std::string& path, const std::string& prefix) {
  RewriteRule rule;
  rule.line = [&prefix](const char* line, int length, bool) {
    LineEdit edit;
    if (LineStartsWith(line, length, prefix)) edit.action = LineEdit::kDrop;
    return edit;
  };
  return RewriteFile(path, rule);
}

// The settings file at path names the label as its media size: it moves to
// the label's successor, or falls back to a built-in size. Blanks and tabs
// do not count, as for the settings tool.
RewriteOutcome MoveMediaSize(const std::string& path, const std::string& id,
                             const std::string& successor) {
  const std::string named = "MediaSize=" + id;
  const std::string moved = "MediaSize=" + (successor.empty() ? "80X1" : successor) + "\n";
  RewriteRule rule;
  rule.line = [&named, &moved](const char* line, int length, bool whole) {
    LineEdit edit;
    if (whole && LineIsOnly(line, length, named)) {
      edit.action = LineEdit::kReplace;
      edit.text = moved;
    }
    return edit;
  };
  return RewriteFile(path, rule);
}

}  // namespace

Status RemoveFromQueue(const LabelRequest& request, const LabelLookup& entry,
                       const std::string& successor) {
  std::vector<std::pair<std::string, std::string>> env;
  if (entry.error == 0) env.push_back({kLabelIdVariable, entry.id});
  if (!successor.empty()) env.push_back({kSuccessorIdVariable, successor});
  return RunSiblingTool(SiblingToolPath(request.model_name),
                        {"-P", request.printer_name, "-d", request.label_name, "-show", "1"}, env);
}

Status RemoveFromDriverFiles(const LabelRequest& request, const LabelLookup& entry,
                             const std::string& successor) {
  NvPrint("paper_size_tool", "RemoveLabel");
  const std::string model = request.model_name;
  const std::string name = request.label_name;
  const std::string func = FunctionFilePath(model);
  if (entry.error != 0) return FileFailure(func, entry.error);
  if (!entry.found()) return Status::NotFound();
  RewriteOutcome outcome = DropLinesBeginningWith(func, entry.id + "/");
  if (!outcome.ok()) return outcome.status;
  // The name stands only on a line that is no entry (a comment, say).
  if (outcome.changed == 0) return Status::NotFound();

  // The paper information file's identifier is the one the later files use.
  const std::string paper_info = PaperInfoFilePath(model);
  const LabelLookup info = FindLabel(paper_info, name);
  if (info.error != 0) return FileFailure(paper_info, info.error);
  if (!info.found()) return Status::Ok();
  outcome = DropLinesBeginningWith(paper_info, info.id + "/");
  if (!outcome.ok()) return outcome.status;
  const std::string settings = SettingsFilePath(model);
  outcome = MoveMediaSize(settings, info.id, successor);
  if (!outcome.ok()) return outcome.status;
  for (const std::string& path : {ImagingAreaFilePath(model), PaperDimensionFilePath(model)}) {
    outcome = DropLinesBeginningWith(path, info.id + ":");
    if (!outcome.ok()) return outcome.status;
  }
  return Status::Ok();
}
