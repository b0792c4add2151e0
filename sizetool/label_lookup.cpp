#include "label_lookup.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "custom_tape.h"
#include "debug_tool.h"
#include "file_read.h"
#include "label_request.h"
#include "line_reader.h"
#include "numbers.h"

int EntryNameLength(const char* entry, int available) {
  if (available < 5) return -1;
  int high = HexDigitValue(entry[3]);
  int low = HexDigitValue(entry[4]);
  if (high < 0 || low < 0) return -1;
  int length = high * 16 + low;
  if (length > kLabelNameBufferSize - 1 || kLabelIdLength + 1 + length > available) return -1;
  // An identifier cut short by a NUL byte would match the lines of other
  // labels that share its beginning.
  if (std::memchr(entry, '\0', kLabelIdLength) != nullptr) return -1;
  return length;
}

namespace {

LabelLookup FindInStream(FILE* fp, const std::string& name) {
  LineReader reader(fp, kPaperTextSize - 1);
  const char* line;
  int count;
  while ((count = reader.Next(&line)) > 0) {
    const char* entry = std::strstr(line, "NvL");
    if (entry == nullptr) continue;
    int length = EntryNameLength(entry, count - static_cast<int>(entry - line));
    if (length < 0 || static_cast<size_t>(length) != name.size()) continue;
    if (std::memcmp(entry + kLabelIdLength + 1, name.data(), name.size()) != 0) continue;
    return {std::string(entry, kLabelIdLength), 0};
  }
  // A read error must not pass for "no such label".
  return {"", reader.error()};
}

}  // namespace

LabelLookup FindLabel(const std::string& path, const std::string& name) {
  std::string text;
  const Status read = ReadDataFile(path, text);
  // No file holds no entry; one that is there but cannot be read is not
  // taken for an empty one.
  if (!read.ok()) {
    const int error = read.system_error();
    return {"", error == ENOENT || error == ENOTDIR ? 0 : error};
  }
  return FindLabelInText(text, name);
}

LabelLookup FindLabelInText(const std::string& text, const std::string& name) {
  if (text.empty()) return {"", 0};
  FILE* fp = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  if (fp == nullptr) return {"", errno};
  LabelLookup found = FindInStream(fp, name);
  std::fclose(fp);
  return found;
}

int Lookup_Label(const char* path, const char* name, char* id) {
  NvPrint("paper_size_tool", "Lookup_Label");
  const LabelLookup lookup = FindLabel(path, name);
  if (lookup.error != 0) {
    errno = lookup.error;
    return -1;
  }
  if (!lookup.found()) return 0;
  std::memcpy(id, lookup.id.c_str(), kLabelIdLength + 1);
  return 1;
}
