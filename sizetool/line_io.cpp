#include "line_io.h"

#include <cerrno>
#include <cstring>

#include "customtape.h"
#include "debugtool.h"
#include "filereplace.h"
#include "hexdigit.h"

int fread_line_string(char* buffer, int size, FILE* fp) {
  int count = 0;
  while (count < size - 1) {
    int c = std::getc(fp);
    if (c == EOF) break;
    buffer[count++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[count] = '\0';
  return count;
}

int fwrite_line_string(const char* data, int length, FILE* fp) {
  int remaining = length;
  const char* position = data;
  while (remaining > 0) {
    size_t written = std::fwrite(position, 1, static_cast<size_t>(remaining), fp);
    if (written == 0) break;  // the stream takes no more; its error flag is set
    remaining -= static_cast<int>(written);
    position += written;
  }
  return length;
}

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

bool LineHolds(const char* line, const char* text) { return std::strstr(line, text) != nullptr; }

int Lookup_Label(const char* path, const char* name, char* id) {
  NvPrint("paper_size_tool", "Lookup_Label");
  FILE* fp = std::fopen(path, "r");
  if (fp == nullptr) return 0;
  size_t wanted = std::strlen(name);
  char line[kPaperTextSize];
  int count;
  while ((count = fread_line_string(line, sizeof line, fp)) > 0) {
    const char* entry = std::strstr(line, "NvL");
    if (entry == nullptr) continue;
    int length = EntryNameLength(entry, count - static_cast<int>(entry - line));
    if (length < 0 || static_cast<size_t>(length) != wanted) continue;
    if (std::memcmp(entry + kLabelIdLength + 1, name, wanted) != 0) continue;
    std::memcpy(id, entry, kLabelIdLength);
    id[kLabelIdLength] = '\0';
    std::fclose(fp);
    return 1;
  }
  // A read error must not pass for "no such label".
  bool readError = std::ferror(fp) != 0;
  int error = errno;
  std::fclose(fp);
  if (!readError) return 0;
  errno = error != 0 ? error : EIO;
  return -1;
}

int RewriteFile(const char* path, const RewriteRule& rule) {
  FILE* in = std::fopen(path, "r");
  if (in == nullptr) return -1;
  FileReplacement replacement;
  FILE* out = replacement.Begin(path);
  if (out == nullptr) {
    int error = errno;
    std::fclose(in);
    errno = error;
    return -1;
  }
  char line[kPaperTextSize];
  int count;
  errno = 0;
  while ((count = fread_line_string(line, sizeof line, in)) > 0) rule.line(line, count, out);
  if (std::ferror(in) != 0) {
    int error = errno != 0 ? errno : EIO;
    std::fclose(in);
    replacement.Abort();
    errno = error;
    return -1;
  }
  std::fclose(in);
  if (rule.append) rule.append(out);
  return replacement.Commit() ? 0 : -1;
}
