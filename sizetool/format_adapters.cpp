// The C forms of the paper size tool's readers, for code built on the kit:
// thin adapters over common/driver_files and the tool's own steps. No
// program of the kit calls them.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "custom_tape.h"
#include "debug_tool.h"
#include "head_parameters.h"
#include "install_paths.h"
#include "label_entry.h"
#include "label_lookup.h"

int EntryNameLength(const char* entry, int available) {
  if (available < 5) return -1;
  LabelEntry read;
  // The available bytes are the line's; a line feed among them is the
  // line's end.
  if (!ReadLabelEntry(std::string_view(entry, static_cast<size_t>(available)), read)) return -1;
  if (read.id.data() != entry || !IsPaperEntry(read)) return -1;
  return read.length;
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
