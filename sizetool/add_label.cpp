/*
 * Creates a custom label in two places: in the print queue, by running the sibling tool with the
 * label's measures as arguments, and in four data files of the model, by rewriting each with the
 * label's line added. Both take the same identifier, which NewLabelId makes beforehand, so that
 * queue and files speak of one label.
 */
#include "add_label.h"

#include <cstdio>
#include <string>
#include <vector>
#include <sys/time.h>

#include "debug_tool.h"
#include "exact_geometry.h"
#include "sibling_environment.h"
#include "number_text.h"
#include "install_paths.h"
#include "line_io.h"
#include "paper_records.h"
#include "sibling_tool.h"

namespace {

std::string TwoDecimals(double value) { return FixedText(value, 2); }

// Rewrites the file at path: every line copied, entry (when given) after
// each "[CustomTape]" section header line, and appended after the last.
Status CopyAndAdd(const std::string& path, const std::string& entry,
                       const std::string& appended) {
  RewriteRule rule;
  // Without an entry to place, the lines need not be looked at.
  if (!entry.empty()) {
    // The lambda holds entry by reference, which is enough because the rule does not outlive this
    // call. A line not marked whole never matches, so a fragment that happens to read like the
    // header gets no entry after it.
    rule.line = [&entry](const char* line, int length, bool whole) {
      LineEdit edit;
      if (whole && LineIsOnly(line, length, "[CustomTape]")) edit.after = entry;
      return edit;
    };
  }
  rule.append = appended;
  const RewriteOutcome outcome = RewriteFile(path, rule);
  if (!outcome.ok()) return outcome.status;
  return Status::Ok();
}

}  // namespace

Status AddToQueue(const LabelRequest& request, const LabelGeometry& geometry,
                  const std::string& id) {
  const std::vector<std::string> args = {
      "-P", request.printer_name,
      "-n", request.label_name,
      "-w", IntegerText(request.width),
      "-h", IntegerText(request.length),
      "-l", TwoDecimals(geometry.left_mm),
      "-t", TwoDecimals(geometry.top_mm),
      "-r", TwoDecimals(geometry.right_mm),
      "-b", TwoDecimals(geometry.bottom_mm),
      "-g", TwoDecimals(geometry.gap_mm),
      "-S", IntegerText(request.media_type),
      "-m", TwoDecimals(geometry.mark_mm),
      "-o", TwoDecimals(geometry.mark_offset_mm),
      "-specid", id,
      "-show", "1"};
  // The arguments carry the geometry with two decimals only; the variable passed beside them
  // carries its exact text.
  return RunSiblingTool(SiblingToolPath(request.model_name), args,
                        {{kExactGeometryVariable, ExactGeometryText(geometry)}});
}

std::string NewLabelId(const LabelRequest& request) {
  struct timeval now = {0, 0};
  // The clock only makes identifiers differ; a failed reading gives zeros.
  if (gettimeofday(&now, nullptr) != 0) now = {0, 0};
  // Seconds and microseconds both go in, so that labels of the same name and size made within one
  // second can still differ.
  return MakeLabelId(request.label_name, request.width, request.length, now.tv_sec, now.tv_usec);
}

Status AddToDriverFiles(const LabelRequest& request, const LabelGeometry& geometry,
                        const std::string& id) {
  NvPrint("paper_size_tool", "AddLabel");
  const std::string model = request.model_name;
  // With id "a1" and name "Shipping" the line is "a1/Shipping".
  const std::string entry = id + "/" + request.label_name + "\n";
  // Each file is rewritten only after the one before it succeeded. Nothing here undoes an earlier
  // file, so a caller that needs all or none must restore them itself.
  Status result = CopyAndAdd(FunctionFilePath(model), entry, "");
  if (result.failed()) return result;
  result = CopyAndAdd(PaperInfoFilePath(model), "", PaperInfoLine(id, request, geometry));
  if (result.failed()) return result;
  result = CopyAndAdd(ImagingAreaFilePath(model), "", ImagingAreaLine(id, geometry));
  if (result.failed()) return result;
  return CopyAndAdd(PaperDimensionFilePath(model), "", PaperDimensionLine(id, geometry));
}
