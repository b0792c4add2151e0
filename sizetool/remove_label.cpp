#include "remove_label.h"

#include <cstring>
#include <string>

#include "customtape.h"
#include "debugtool.h"
#include "installpaths.h"
#include "line_io.h"
#include "sibling_tool.h"

namespace {

// Rewrites the file at request.file_path without the lines that hold id.
int DropLinesHolding(const LabelRequest& request, const char* id) {
  RewriteRule rule;
  rule.line = [id](const char* line, int length, FILE* out) {
    if (!LineHolds(line, id)) fwrite_line_string(line, length, out);
  };
  return RewriteFile(request.file_path, rule);
}

// The settings file names the label as its media size: fall back to a
// built-in size.
int ResetMediaSize(const LabelRequest& request, const char* id) {
  RewriteRule rule;
  rule.line = [id](const char* line, int length, FILE* out) {
    if (LineHolds(line, id)) {
      char replacement[64];
      int count = std::snprintf(replacement, sizeof replacement, "MediaSize=%s\n", "80X1");
      fwrite_line_string(replacement, count, out);
    } else {
      fwrite_line_string(line, length, out);
    }
  };
  return RewriteFile(request.file_path, rule);
}

// Looks the label up in the file named by path; 1 found, 0 not, -1 error.
int Lookup(LabelRequest& request, const std::string& path, char* id) {
  if (!SetFilePath(request, path)) return -1;
  return Lookup_Label(request.file_path, request.label_name, id);
}

int Rewrite(LabelRequest& request, const std::string& path,
            int (*rewrite)(const LabelRequest&, const char*), const char* id) {
  if (!SetFilePath(request, path)) return -1;
  return rewrite(request, id);
}

}  // namespace

int RemoveLabel(LabelRequest request, LabelGeometry) {
  NvPrint("paper_size_tool", "RemoveLabel");
  const std::string model = request.model_name;
  if (!RunSiblingTool(SiblingToolPath(model),
                      {"-P", request.printer_name, "-d", request.label_name, "-show", "1"})) {
    return kLabelSiblingFailed;
  }
  char id[kLabelIdLength + 1] = "";
  int found = Lookup(request, FunctionFilePath(model), id);
  if (found <= 0) return found == 0 ? kLabelNotFound : kLabelFileFailed;
  if (Rewrite(request, FunctionFilePath(model), DropLinesHolding, id) != 0) return kLabelFileFailed;

  // The paper information file's identifier is the one the geometry files use.
  found = Lookup(request, PaperInfoFilePath(model), id);
  if (found <= 0) return found == 0 ? kLabelNotFound : kLabelFileFailed;
  if (Rewrite(request, PaperInfoFilePath(model), DropLinesHolding, id) != 0) return kLabelFileFailed;
  if (Rewrite(request, SettingsFilePath(model), ResetMediaSize, id) != 0) return kLabelFileFailed;
  if (Rewrite(request, ImagingAreaFilePath(model), DropLinesHolding, id) != 0) {
    return kLabelFileFailed;
  }
  if (Rewrite(request, PaperDimensionFilePath(model), DropLinesHolding, id) != 0) {
    return kLabelFileFailed;
  }
  return kLabelDone;
}
