#include "line_io.h"

#include "text_lines.h"

#include <cerrno>
#include <cstring>

#include "custom_tape.h"
#include "debug_tool.h"
#include "file_read.h"
#include "file_replace.h"
#include "numbers.h"

int fread_line_string(char* buffer, int size, FILE* fp) {
  if (size < 1) return 0;
  // One byte at a time up to the line's end, so that no byte past it is
  // taken from the stream; one thread reads it, so no locking per byte.
  int count = 0;
  while (count < size - 1) {
    const int c = getc_unlocked(fp);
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

bool LineStartsWith(const char* line, int length, const std::string& prefix) {
  return length >= 0 && static_cast<size_t>(length) >= prefix.size() &&
         std::memcmp(line, prefix.data(), prefix.size()) == 0;
}

bool LineIsOnly(const char* line, int length, const std::string& text) {
  return length >= 0 && LineIsOnly(std::string_view(line, static_cast<size_t>(length)), text);
}

namespace {

Status FileError(const std::string& path, int error) {
  return Status::SystemError(Status::Operation::kAccessFile, path, error);
}

// Collects the new text and remembers whether it ends a line so far.
class CopyWriter {
 public:
  explicit CopyWriter(std::string& out) : out_(out) {}
  void Write(const char* data, size_t length) {
    if (length == 0) return;
    out_.append(data, length);
    atLineStart_ = data[length - 1] == '\n';
  }
  // Text the rule adds: on a line of its own.
  void WriteLines(const std::string& text) {
    if (text.empty()) return;
    if (!atLineStart_) Write("\n", 1);
    Write(text.data(), text.size());
  }

 private:
  std::string& out_;
  bool atLineStart_ = true;
};

}  // namespace

int RewriteText(const std::string& in, const RewriteRule& rule, std::string& out) {
  out.clear();
  out.reserve(in.size() + rule.append.size() + 256);
  CopyWriter writer(out);
  int changed = 0;
  if (!rule.line || in.empty()) {
    writer.Write(in.data(), in.size());
    writer.WriteLines(rule.append);
    return 0;
  }
  // The rule sees each line as the line reader gives a file's: a line
  // longer than the line buffer comes in pieces, and the rule sees the
  // first (whole tells whether that is all of it), NUL-terminated.
  constexpr size_t kMost = kPaperTextSize - 1;
  char piece[kPaperTextSize];
  for (size_t at = 0; at < in.size();) {
    // The search goes by length, not by terminator, so a NUL inside a line does not end it.
    const void* newline = std::memchr(in.data() + at, '\n', in.size() - at);
    const size_t end =
        newline != nullptr ? static_cast<size_t>(static_cast<const char*>(newline) - in.data()) + 1
                           : in.size();
    const size_t length = end - at;
    // A line of 3000 bytes reaches the rule as its first 2047 with whole false, while the copy
    // below takes all 3000 from in.
    const size_t first = length < kMost ? length : kMost;
    std::memcpy(piece, in.data() + at, first);
    piece[first] = '\0';
    const LineEdit edit = rule.line(piece, static_cast<int>(first), first == length);
    if (edit.action != LineEdit::kCopy) ++changed;
    if (edit.action == LineEdit::kReplace) writer.WriteLines(edit.text);
    if (edit.action == LineEdit::kCopy) writer.Write(in.data() + at, length);
    // This runs for every action, so a dropped line can still leave text in its place.
    writer.WriteLines(edit.after);
    at = end;
  }
  writer.WriteLines(rule.append);
  return changed;
}

Status ReplaceFileText(const std::string& path, const std::string& text) {
  FileReplacement replacement;
  Status begun = replacement.Begin(path);
  if (!begun.ok()) return begun;
  replacement.Write(text.data(), text.size());
  return replacement.Commit();
}

Status RewriteFile(const std::string& path, const RewriteRule& rule, int* changed) {
  if (changed != nullptr) *changed = 0;
  std::string before, after;
  Status read = ReadDataFile(path, before);
  if (!read.ok()) return read;
  const int edited = RewriteText(before, rule, after);
  if (edited < 0) return FileError(path, ENOMEM);
  Status committed = ReplaceFileText(path, after);
  if (committed.ok() && changed != nullptr) *changed = edited;
  return committed;
}
