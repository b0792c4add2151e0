#include "label_list.h"

#include <cstring>
#include <string>

#include "custom_tape.h"
#include "debug_tool.h"
#include "file_read.h"
#include "file_replace.h"
#include "numbers.h"
#include "label_request.h"
#include "label_lookup.h"
#include "line_reader.h"
#include "ppd_translation.h"

namespace {

// Reads count hexadecimal digits at text; -1 when one is not a digit.
int ReadHex(const char* text, int count) {
  int value = 0;
  for (int i = 0; i < count; ++i) {
    int digit = HexDigitValue(text[i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// The name of a page size entry. A translation string (its end marked by
// the colon) is decoded as the spooler side writes it: hexadecimal
// substrings, in the file's encoding. Else the name is the characters that
// the identifier's length field counts.
std::string EntryName(const char* entry, int name_length, PpdEncoding encoding) {
  const char* name = entry + kLabelIdLength + 1;
  const char* colon = name[name_length] == ':' ? name + name_length : std::strchr(name, ':');
  if (colon == nullptr) return std::string(name, static_cast<size_t>(name_length));
  return NameFromEncoding(DecodeTranslation(std::string(name, colon)), encoding);
}

}  // namespace

int List_Label(const char* path) {
  NvPrint("paper_size_tool", "List_Label");
  FILE* in = nullptr;
  if (!OpenDataFile(path, in).ok()) return -1;
  FileReplacement list;
  if (!list.Begin(std::string(path) + ".list").ok()) {
    std::fclose(in);
    return -1;
  }
  auto write_text = [&list](const std::string& text) { list.Write(text.data(), text.size()); };
  int listed = 0;
  LineReader reader(in, kPaperTextSize - 1);
  const char* line;
  int count;
  PpdEncoding encoding = EncodingNamed("");
  const std::string declaration = "*LanguageEncoding:";
  while ((count = reader.Next(&line)) > 0) {
    if (std::strncmp(line, declaration.c_str(), declaration.size()) == 0) {
      std::string value = line + declaration.size();
      value.erase(0, value.find_first_not_of(" \t"));
      value.erase(value.find_last_not_of(" \t\r\n") + 1);
      encoding = EncodingNamed(value);
    }
    if (count < 9 || std::memcmp(line, "*PageSize", 9) != 0) continue;
    const char* entry = std::strstr(line, "NvL");
    if (entry == nullptr) continue;
    int name_length = EntryNameLength(entry, count - static_cast<int>(entry - line));
    if (name_length < 0) continue;
    // The name reaches past position 16, so the five digits lie within the line.
    int width = ReadHex(entry + 5, 2);
    int length = ReadHex(entry + 7, 3);
    if (width < 0 || length < 0) continue;
    write_text(EntryName(entry, name_length, encoding) + "\n");
    write_text(std::to_string(width) + "\n");
    write_text(std::to_string(length) + "\n");
    ++listed;
  }
  const bool read_error = reader.error() != 0;
  std::fclose(in);
  if (read_error || !list.Commit().ok()) return -1;
  return listed;
}
