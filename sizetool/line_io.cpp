#include "line_io.h"

#include <cerrno>
#include <cstring>

#include "customtape.h"
#include "debugtool.h"
#include "filereplace.h"
#include "hexdigit.h"

int fread_line_string(char* buffer, int size, FILE* fp) {
  if (size < 1) return 0;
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

bool LineStartsWith(const char* line, int length, const std::string& prefix) {
  return length >= 0 && static_cast<size_t>(length) >= prefix.size() &&
         std::memcmp(line, prefix.data(), prefix.size()) == 0;
}

bool LineIsOnly(const char* line, int length, const std::string& text) {
  if (length > 0 && line[length - 1] == '\n') --length;
  if (length > 0 && line[length - 1] == '\r') --length;
  size_t matched = 0;
  for (int i = 0; i < length; ++i) {
    if (line[i] == ' ' || line[i] == '\t') continue;
    if (matched == text.size() || line[i] != text[matched]) return false;
    ++matched;
  }
  return matched == text.size();
}

int Lookup_Label(const char* path, const char* name, char* id) {
  NvPrint("paper_size_tool", "Lookup_Label");
  FILE* fp = std::fopen(path, "r");
  // No file holds no entry; one that is there but cannot be opened is not
  // taken for an empty one.
  if (fp == nullptr) return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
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

namespace {

// Writes to a new copy and remembers whether its text so far ends a line.
class CopyWriter {
 public:
  explicit CopyWriter(FILE* out) : out_(out) {}
  void Write(const char* data, int length) {
    if (length <= 0) return;
    fwrite_line_string(data, length, out_);
    atLineStart_ = data[length - 1] == '\n';
  }
  // Text the rule adds: on a line of its own.
  void WriteLines(const std::string& text) {
    if (text.empty()) return;
    if (!atLineStart_) Write("\n", 1);
    Write(text.data(), static_cast<int>(text.size()));
  }

 private:
  FILE* out_;
  bool atLineStart_ = true;
};

}  // namespace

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
  CopyWriter writer(out);
  char piece[kPaperTextSize];
  char next[kPaperTextSize];
  int changed = 0;
  errno = 0;
  // One piece is read ahead, so that the rule learns whether the first
  // piece of a line is the whole line.
  int count = fread_line_string(piece, sizeof piece, in);
  bool lineStart = true;
  LineEdit edit;
  while (count > 0) {
    const bool endsLine = piece[count - 1] == '\n';
    const int nextCount = endsLine ? 0 : fread_line_string(next, sizeof next, in);
    const bool lastPiece = endsLine || nextCount == 0;
    if (lineStart) {
      edit = rule.line(piece, count, lastPiece);
      if (edit.action != LineEdit::kCopy) ++changed;
      if (edit.action == LineEdit::kReplace) writer.WriteLines(edit.text);
    }
    if (edit.action == LineEdit::kCopy) writer.Write(piece, count);
    if (lastPiece) writer.WriteLines(edit.after);
    lineStart = lastPiece;
    if (endsLine) {
      count = fread_line_string(piece, sizeof piece, in);
    } else {
      std::memcpy(piece, next, static_cast<size_t>(nextCount) + 1);
      count = nextCount;
    }
  }
  if (std::ferror(in) != 0) {
    int error = errno != 0 ? errno : EIO;
    std::fclose(in);
    replacement.Abort();
    errno = error;
    return -1;
  }
  std::fclose(in);
  writer.WriteLines(rule.append);
  return replacement.Commit() ? changed : -1;
}
