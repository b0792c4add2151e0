#include "remove_label.h"

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "custom_tape.h"
#include "debug_tool.h"
#include "install_paths.h"
#include "line_io.h"
#include "sibling_environment.h"
#include "sibling_tool.h"

namespace {

StageResult FileFailure(const std::string& path) {
  return StageResult::Failed(StageResult::kFile, path, errno);
}

// Drops the lines that begin with prefix (the label's identifier and the
// character that follows it in that file). The number of lines dropped, or
// -1 with errno set.
int DropLinesBeginningWith(const LabelRequest& request, const std::string& prefix) {
  RewriteRule rule;
  rule.line = [&prefix](const char* line, int length, bool) {
    LineEdit edit;
    if (LineStartsWith(line, length, prefix)) edit.action = LineEdit::kDrop;
    return edit;
  };
  return RewriteFile(request.file_path, rule);
}

// The settings file names the label as its media size: fall back to a
// built-in size. Blanks and tabs do not count, as for the settings tool.
int ResetMediaSize(const LabelRequest& request, const std::string& id) {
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
  return RewriteFile(request.file_path, rule);
}

// Looks the label up in the file named by path; 1 found, 0 not, -1 error.
int Lookup(LabelRequest& request, const std::string& path, char* id) {
  if (!SetFilePath(request, path)) return -1;
  return Lookup_Label(request.file_path, request.label_name, id);
}

}  // namespace

StageResult RemoveLabel(LabelRequest request, LabelGeometry) {
  NvPrint("paper_size_tool", "RemoveLabel");
  const std::string model = request.model_name;
  char id[kLabelIdLength + 1] = "";
  const std::string func = FunctionFilePath(model);
  // The sibling removes the label by the identifier the driver knows it
  // by, and knows there is none when the driver has no such label; a
  // failure to read is reported after it ran.
  int found = Lookup(request, func, id);
  const int lookup_error = errno;
  std::vector<std::pair<std::string, std::string>> env;
  if (found >= 0) env.push_back({kLabelIdVariable, found > 0 ? id : ""});
  StageResult sibling = RunSiblingTool(
      SiblingToolPath(model), {"-P", request.printer_name, "-d", request.label_name, "-show", "1"},
      env);
  if (sibling.failed()) return sibling;

  if (found < 0) return StageResult::Failed(StageResult::kFile, func, lookup_error);
  if (found == 0) return StageResult::NotFound();
  int dropped = DropLinesBeginningWith(request, std::string(id) + "/");
  if (dropped < 0) return FileFailure(func);
  // The name stands only on a line that is no entry (a comment, say).
  if (dropped == 0) return StageResult::NotFound();

  // The paper information file's identifier is the one the later files use.
  const std::string paperInfo = PaperInfoFilePath(model);
  found = Lookup(request, paperInfo, id);
  if (found < 0) return FileFailure(paperInfo);
  if (found == 0) return StageResult::Done();
  if (DropLinesBeginningWith(request, std::string(id) + "/") < 0) return FileFailure(paperInfo);
  const std::string settings = SettingsFilePath(model);
  if (!SetFilePath(request, settings) || ResetMediaSize(request, id) < 0) {
    return FileFailure(settings);
  }
  for (const std::string& path : {ImagingAreaFilePath(model), PaperDimensionFilePath(model)}) {
    if (!SetFilePath(request, path) || DropLinesBeginningWith(request, std::string(id) + ":") < 0) {
      return FileFailure(path);
    }
  }
  return StageResult::Done();
}
