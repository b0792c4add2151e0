// The paper tool's line reader, label lookup and label listing on
// arbitrary file contents. The lines read put together give the file back
// byte for byte; the name looked up is the input's first line (at most 99
// bytes, up to a NUL).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "custom_tape.h"
#include "fuzz_support.h"
#include "label_list.h"
#include "label_request.h"
#include "label_lookup.h"
#include "line_io.h"

namespace {

// Reads the file to its end through one buffer and joins the pieces by their returned counts, not
// by strlen, so NUL bytes inside a line are compared too.
void CheckLines(const std::string& path, const uint8_t* data, size_t size) {
  FILE* fp = std::fopen(path.c_str(), "rb");
  fuzz::Require(fp != nullptr, "the input file opens");
  std::unique_ptr<char[]> line(new char[kPaperTextSize]);
  std::string joined;
  int count;
  while ((count = fread_line_string(line.get(), kPaperTextSize, fp)) > 0) {
    fuzz::Require(count < kPaperTextSize, "a line fits its buffer with the terminator");
    const size_t length = static_cast<size_t>(count);
    fuzz::Require(line[length] == '\0', "a line is terminated");
    const char* newline = static_cast<const char*>(std::memchr(line.get(), '\n', length));
    // A piece may lack a line feed, as the last one of a file does: "a\nb" comes as "a\n" and then
    // "b". What may not happen is a line feed with more bytes after it.
    fuzz::Require(newline == nullptr || newline == line.get() + count - 1,
                  "a line feed only ends a line");
    joined.append(line.get(), length);
  }
  fuzz::Require(line[0] == '\0', "the end of the file gives an empty line");
  fuzz::Require(std::ferror(fp) == 0, "the file reads without error");
  std::fclose(fp);
  // The sizes are compared first, which keeps memcmp within both buffers.
  fuzz::Require(joined.size() == size && std::memcmp(joined.data(), data, size) == 0,
                "the lines give the file back");
}

// The name is cut from the start of the same bytes the file holds, so a lookup can hit when the
// input repeats its first line after an identifier.
void CheckLookup(const std::string& path, const uint8_t* data, size_t size) {
  size_t length = 0;
  while (length < size && length < static_cast<size_t>(kMaxLabelName) && data[length] != '\n' &&
         data[length] != '\0') {
    ++length;
  }
  std::string name(reinterpret_cast<const char*>(data), length);
  std::unique_ptr<char[]> id(new char[kLabelIdLength + 1]);
  // Ten bytes are the nine letters and the terminator; the marker shows whether a lookup that
  // finds nothing wrote to the output.
  std::memcpy(id.get(), "unchanged", 10);
  int found = Lookup_Label(path.c_str(), name.c_str(), id.get());
  fuzz::Require(found == 0 || found == 1, "a readable file gives found or not found");
  if (found == 0) {
    fuzz::Require(std::strcmp(id.get(), "unchanged") == 0, "not found leaves the output alone");
    return;
  }
  fuzz::Require(id[kLabelIdLength] == '\0' && std::strncmp(id.get(), "NvL", 3) == 0,
                "a found identifier is 15 bytes from NvL and a terminator");
  // The entry stands in the file with the name right after its separator.
  // The identifier's 15 bytes are those of the file, NUL bytes included.
  const std::string idBytes(id.get(), kLabelIdLength);
  std::string file(reinterpret_cast<const char*>(data), size);
  bool present = false;
  // Every occurrence is tried, because the same identifier bytes may stand earlier in the file
  // before another name. Stepping by one byte also finds overlapping matches.
  for (size_t at = file.find(idBytes); at != std::string::npos && !present;
       at = file.find(idBytes, at + 1)) {
    // Skips the identifier and its one separator byte: an identifier at offset 0 fills bytes 0 to
    // 14, the separator is byte 15 and the name starts at 16.
    size_t nameAt = at + kLabelIdLength + 1;
    // The length test must come first, since compare throws when its start lies past the end of
    // the string.
    present = nameAt + name.size() <= file.size() && file.compare(nameAt, name.size(), name) == 0;
  }
  fuzz::Require(present, "the found entry is in the file");
}

// Needs the input already written at path; the listing is read back from the same name with
// ".list" added, and its emptiness must agree with the returned count.
void CheckList(const std::string& path) {
  int listed = List_Label(path.c_str());
  fuzz::Require(listed >= 0, "a readable file can be listed");
  bool ok = false;
  std::string list = fuzz::ReadFile(path + ".list", &ok);
  fuzz::Require(ok, "the list file is there");
  fuzz::Require((listed == 0) == list.empty(), "the list file is empty when nothing is listed");
  fuzz::Require(list.empty() || list.back() == '\n', "the list file ends with a whole line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::MuteProgramOutput();
  static const std::string path = fuzz::ScratchDir() + "/paper";
  // Written afresh for each input, as the path is fixed for the whole process and all three checks
  // open the file by name.
  fuzz::WriteFile(path, data, size);
  CheckLines(path, data, size);
  CheckLookup(path, data, size);
  CheckList(path);
  return 0;
}
