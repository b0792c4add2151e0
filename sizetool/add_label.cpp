#include "add_label.h"

#include <cstdio>
#include <string>
#include <vector>
#include <sys/time.h>

#include "debugtool.h"
#include "exact_geometry.h"
#include "installpaths.h"
#include "line_io.h"
#include "paper_records.h"
#include "remove_label.h"
#include "sibling_tool.h"

namespace {

std::string TwoDecimals(double value) {
  char text[512];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Rewrites the file at path: every line copied, each one holding marker
// followed by entry (when marker is given), and appended after the last.
int CopyAndAdd(LabelRequest& request, const std::string& path, const char* marker,
               const std::string& entry, const std::string& appended) {
  if (!SetFilePath(request, path)) return -1;
  RewriteRule rule;
  rule.line = [&](const char* line, int length, FILE* out) {
    fwrite_line_string(line, length, out);
    if (marker != nullptr && LineHolds(line, marker)) {
      fwrite_line_string(entry.data(), static_cast<int>(entry.size()), out);
    }
  };
  rule.append = [&](FILE* out) {
    fwrite_line_string(appended.data(), static_cast<int>(appended.size()), out);
  };
  return RewriteFile(request.file_path, rule);
}

}  // namespace

int AddLabel(LabelRequest request, LabelGeometry geometry) {
  NvPrint("paper_size_tool", "AddLabel");
  struct timeval now = {0, 0};
  // The clock only makes identifiers differ; a failed reading gives zeros.
  if (gettimeofday(&now, nullptr) != 0) now = {0, 0};
  const std::string id =
      MakeLabelId(request.label_name, request.width, request.length, now.tv_sec, now.tv_usec);
  const std::string model = request.model_name;

  const std::vector<std::string> args = {
      "-P", request.printer_name,
      "-n", request.label_name,
      "-w", std::to_string(request.width),
      "-h", std::to_string(request.length),
      "-l", TwoDecimals(geometry.left_mm),
      "-t", TwoDecimals(geometry.top_mm),
      "-r", TwoDecimals(geometry.right_mm),
      "-b", TwoDecimals(geometry.bottom_mm),
      "-g", TwoDecimals(geometry.gap_mm),
      "-S", std::to_string(request.media_type),
      "-m", TwoDecimals(geometry.mark_mm),
      "-o", TwoDecimals(geometry.mark_offset_mm),
      "-specid", id,
      "-show", "1"};
  if (!RunSiblingTool(SiblingToolPath(model), args,
                      {{kExactGeometryVariable, ExactGeometryText(geometry)}})) {
    return kLabelSiblingFailed;
  }

  const std::string entry = id + "/" + request.label_name + "\n";
  if (CopyAndAdd(request, FunctionFilePath(model), "[CustomTape]", entry, "") != 0) {
    return kLabelFileFailed;
  }
  if (CopyAndAdd(request, PaperInfoFilePath(model), nullptr, "",
                 PaperInfoLine(id, request, geometry)) != 0) {
    return kLabelFileFailed;
  }
  if (CopyAndAdd(request, ImagingAreaFilePath(model), nullptr, "",
                 ImagingAreaLine(id, geometry)) != 0) {
    return kLabelFileFailed;
  }
  if (CopyAndAdd(request, PaperDimensionFilePath(model), nullptr, "",
                 PaperDimensionLine(id, geometry)) != 0) {
    return kLabelFileFailed;
  }
  return kLabelDone;
}
