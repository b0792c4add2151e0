#include "head_parameters.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "debug_tool.h"
#include "install_paths.h"
#include "line_io.h"
#include "numbers.h"

namespace {

// The integer that follows name and one more character in line, or 0 when
// the line ends before it.
int32_t ValueAfter(const char* line, const char* found, size_t skip) {
  if (static_cast<size_t>(found - line) + skip > std::strlen(line)) return 0;
  return ReadLeadingInteger(found + skip);
}

}  // namespace

StageResult headparam(LabelRequest& request) {
  NvPrint("paper_size_tool", "headparam");
  if (!SetFilePath(request, SettingsFilePath(request.model_name))) {
    std::printf("Not found '%s'\n", SettingsFilePath(request.model_name).c_str());
    return StageResult::NotFound();
  }
  FILE* fp = std::fopen(request.file_path, "r");
  if (fp == nullptr) {
    std::printf("Not found '%s'\n", request.file_path);
    return StageResult::NotFound();
  }
  int32_t resolution = request.resolution;
  int32_t head_width = request.head_width;
  char line[kPaperTextSize];
  errno = 0;
  while (fread_line_string(line, sizeof line, fp) > 0) {
    if (const char* at = std::strstr(line, "Resolution")) {
      resolution = ValueAfter(line, at, 11);
    } else if (const char* head = std::strstr(line, "Headwidth")) {
      head_width = ValueAfter(line, head, 10);
    }
  }
  if (std::ferror(fp) != 0) {
    // Half a file would give wrong dots.
    const int error = errno != 0 ? errno : EIO;
    std::fclose(fp);
    return StageResult::Failed(StageResult::kFile, request.file_path, error);
  }
  std::fclose(fp);
  request.resolution = resolution;
  request.head_width = head_width;
  return StageResult::Done();
}
