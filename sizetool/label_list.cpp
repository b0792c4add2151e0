#include "label_list.h"

#include <cstring>
#include <string>
#include <vector>

#include "custom_tape.h"
#include "debug_tool.h"
#include "file_read.h"
#include "file_replace.h"
#include "label_lookup.h"
#include "numbers.h"
#include "ppd_statements.h"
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

// The list's three lines for a statement's first line when it is a page
// size line of a custom label; false for any other line.
bool ListedEntry(const std::string& line, PpdEncoding encoding, std::string& listed) {
  if (line.compare(0, 9, "*PageSize") != 0) return false;
  const char* text = line.c_str();
  const char* entry = std::strstr(text, "NvL");
  if (entry == nullptr) return false;
  const int count = static_cast<int>(line.size());
  int name_length = EntryNameLength(entry, count - static_cast<int>(entry - text));
  if (name_length < 0) return false;
  // The name reaches past position 16, so the five digits lie within the line.
  int width = ReadHex(entry + 5, 2);
  int length = ReadHex(entry + 7, 3);
  if (width < 0 || length < 0) return false;
  listed = EntryName(entry, name_length, encoding) + "\n" + std::to_string(width) + "\n" +
           std::to_string(length) + "\n";
  return true;
}

}  // namespace

int List_Label(const char* path) {
  NvPrint("paper_size_tool", "List_Label");
  std::string ppd;
  if (!ReadDataFile(path, ppd).ok()) return -1;
  FileReplacement list;
  if (!list.Begin(std::string(path) + ".list").ok()) return -1;
  // The statements as the spooler side reads them: a quoted value that runs
  // on over several lines is one statement, whose further lines are text.
  const std::vector<std::string> lines = SplitLines(ppd);
  int listed = 0;
  // The names are in the encoding declared so far.
  PpdEncoding encoding = EncodingNamed("");
  for (const PpdStatement& s : ReadStatements(lines)) {
    if (s.main == "LanguageEncoding") encoding = EncodingNamed(s.value);
    std::string entry;
    if (!ListedEntry(lines[s.first], encoding, entry)) continue;
    list.Write(entry.data(), entry.size());
    ++listed;
  }
  if (!list.Commit().ok()) return -1;
  return listed;
}
