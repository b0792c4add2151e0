#include "label_lookup.h"

#include <cerrno>
#include <cstring>

#include "custom_tape.h"
#include "debug_tool.h"
#include "file_read.h"
#include "function_file.h"
#include "label_entry.h"

int EntryNameLength(const char* entry, int available) {
  if (available < 5) return -1;
  LabelEntry read;
  // The available bytes are the line's; a line feed among them is the
  // line's end.
  if (!ReadLabelEntry(std::string_view(entry, static_cast<size_t>(available)), read)) return -1;
  if (read.id.data() != entry || !IsPaperEntry(read)) return -1;
  return read.length;
}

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

int Lookup_Label(const char* path, const char* name, char* id) {
  NvPrint("paper_size_tool", "Lookup_Label");
  std::string found;
  const Status lookup = FindLabel(path, name, found);
  if (lookup.failed()) {
    errno = lookup.system_error() != 0 ? lookup.system_error() : EIO;
    return -1;
  }
  if (lookup.not_found()) return 0;
  std::memcpy(id, found.c_str(), kLabelIdLength + 1);
  return 1;
}
