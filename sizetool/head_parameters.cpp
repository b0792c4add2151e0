#include "head_parameters.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "debug_tool.h"
#include "file_read.h"
#include "install_paths.h"
#include "line_reader.h"
#include "numbers.h"

namespace {

// The integer that follows name and one more character in line, or 0 when
// the line ends before it.
int32_t ValueAfter(const char* line, const char* found, size_t skip) {
  if (static_cast<size_t>(found - line) + skip > std::strlen(line)) return 0;
  return ReadLeadingInteger(found + skip);
}

}  // namespace

Status ReadHeadParameters(const std::string& path, HeadParameters& head) {
  // As every data file: a link is refused, not followed, and a FIFO or
  // device must not keep the run waiting.
  FILE* fp = nullptr;
  const Status opened = OpenDataFile(path, fp);
  if (!opened.ok() && opened.system_error() != ELOOP && opened.system_error() != EISDIR &&
      opened.system_error() != EINVAL && opened.system_error() != EFBIG) {
    std::printf("Not found '%s'\n", path.c_str());
    return Status::NotFound();
  }
  if (!opened.ok()) return opened;
  HeadParameters found = head;
  LineReader reader(fp, kPaperTextSize - 1);
  const char* line;
  while (reader.Next(&line) > 0) {
    if (const char* at = std::strstr(line, "Resolution")) {
      found.resolution = ValueAfter(line, at, 11);
    } else if (const char* width = std::strstr(line, "Headwidth")) {
      found.head_width = ValueAfter(line, width, 10);
    }
  }
  const int error = reader.error();
  std::fclose(fp);
  // Half a file would give wrong dots.
  if (error != 0) return Status::SystemError(Status::Operation::kAccessFile, path, error);
  head = found;
  return Status::Ok();
}

Status headparam(LabelRequest& request) {
  NvPrint("paper_size_tool", "headparam");
  const std::string path = SettingsFilePath(request.model_name);
  if (!SetFilePath(request, path)) {
    std::printf("Not found '%s'\n", path.c_str());
    return Status::NotFound();
  }
  HeadParameters head{request.resolution, request.head_width};
  Status status = ReadHeadParameters(path, head);
  request.resolution = head.resolution;
  request.head_width = head.head_width;
  return status;
}
