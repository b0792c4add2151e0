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
  const SettingsFileText file = ReadSettingsFileText(text, SettingsReading::kHead);
  if (file.has_resolution) head.resolution = file.resolution;
  if (file.has_head_width) head.head_width = file.head_width;
  return Status::Ok();
}

