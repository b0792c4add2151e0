#include "label_lookup.h"

#include <cerrno>
#include <cstring>

#include "custom_tape.h"
#include "debug_tool.h"
#include "file_read.h"
#include "function_file.h"
#include "label_entry.h"

Status FindLabel(const std::string& path, const std::string& name, std::string& id) {
  std::string text;
  const Status read = ReadDataFile(path, text);
  // No file holds no entry; one that is there but cannot be read is not
  // taken for an empty one.
  if (!read.ok()) {
    const int error = read.system_error();
    return error == ENOENT || error == ENOTDIR ? Status::NotFound() : read;
  }
  id = FindLabelInText(text, name);
  return id.empty() ? Status::NotFound() : Status::Ok();
}

std::string FindLabelInText(const std::string& text, const std::string& name) {
  return std::string(FindEntryId(text, name));
}

