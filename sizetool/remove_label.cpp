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

// The settings file at path names the label as its media size: fall back
// to a built-in size. Blanks and tabs do not count, as for the settings
// tool.
RewriteOutcome ResetMediaSize(const std::string& path, const std::string& id) {
  const std::string named = "MediaSize=" + id;
  RewriteRule rule;
  rule.line = [&named](const char* line, int length, bool whole) {
    LineEdit edit;
    if (whole && LineIsOnly(line, length, named)) {
      edit.action = LineEdit::kReplace;
      edit.text = "MediaSize=80X1\n";
    }
    return edit;
  };
  return RewriteFile(path, rule);
}

}  // namespace

Status RemoveLabel(const LabelRequest& request) {
  NvPrint("paper_size_tool", "RemoveLabel");
  const std::string model = request.model_name;
  const std::string name = request.label_name;
  const std::string func = FunctionFilePath(model);
  // The sibling removes the label by the identifier the driver knows it
  // by, and knows there is none when the driver has no such label; a
  // failure to read is reported after it ran.
  const LabelLookup entry = FindLabel(func, name);
  std::vector<std::pair<std::string, std::string>> env;
  if (entry.error == 0) env.push_back({kLabelIdVariable, entry.id});
  Status sibling = RunSiblingTool(SiblingToolPath(model),
                                       {"-P", request.printer_name, "-d", name, "-show", "1"}, env);
  if (sibling.failed()) return sibling;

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
  outcome = ResetMediaSize(settings, info.id);
  if (!outcome.ok()) return outcome.status;
  for (const std::string& path : {ImagingAreaFilePath(model), PaperDimensionFilePath(model)}) {
    outcome = DropLinesBeginningWith(path, info.id + ":");
    if (!outcome.ok()) return outcome.status;
  }
  return Status::Ok();
}
