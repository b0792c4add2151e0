#include "head_parameters.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "debug_tool.h"
#include "file_read.h"
#include "install_paths.h"
#include "settings_file.h"

Status ReadHeadParameters(const std::string& path, HeadParameters& head) {
  // As every data file: a link is refused, not followed, and a FIFO or
  // device must not keep the run waiting.
  std::string text;
  bool opened = false;
  const Status read = ReadDataFile(path, text, &opened);
  if (!read.ok()) {
    const int error = read.system_error();
    // A file that is there but cannot be read to its end would give wrong
    // dots; one that cannot be opened gives none.
    if (opened || error == ELOOP || error == EISDIR || error == EINVAL || error == EFBIG) {
      return read;
    }
    return Status::NotFound(0, path);
  }
  const SettingsFileText file = ReadSettingsFileText(text);
  if (file.has_resolution) head.resolution = file.resolution;
  if (file.has_head_width) head.head_width = file.head_width;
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
  if (status.not_found()) std::printf("Not found '%s'\n", path.c_str());
  request.resolution = head.resolution;
  request.head_width = head.head_width;
  return status;
}
