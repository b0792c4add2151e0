#include "line_io.h"

#include <cerrno>
#include <cstring>

#include "custom_tape.h"
#include "debug_tool.h"
#include "file_read.h"
#include "file_replace.h"
#include "numbers.h"
#include "line_reader.h"

int fread_line_string(char* buffer, int size, FILE* fp) {
  if (size < 1) return 0;
  buffer[0] = '\0';
  if (size == 1) return 0;
  LineReader reader(fp, size - 1, LineReader::kOnePiece);
  const char* piece;
  const int count = reader.Next(&piece);
  if (count > 0) std::memcpy(buffer, piece, static_cast<size_t>(count) + 1);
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

namespace {

Status FileError(const std::string& path, int error) {
  return Status::SystemError(Status::Operation::kAccessFile, path, error);
}

// Collects the new text and remembers whether it ends a line so far.
class CopyWriter {
 public:
  explicit CopyWriter(std::string& out) : out_(out) {}
  void Write(const char* data, int length) {
    if (length <= 0) return;
    out_.append(data, static_cast<size_t>(length));
    atLineStart_ = data[length - 1] == '\n';
  }
  // Text the rule adds: on a line of its own.
  void WriteLines(const std::string& text) {
    if (text.empty()) return;
    if (!atLineStart_) Write("\n", 1);
    Write(text.data(), static_cast<int>(text.size()));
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
    writer.Write(in.data(), static_cast<int>(in.size()));
    writer.WriteLines(rule.append);
    return 0;
  }
  // The lines in the pieces the line reader gives a file: a line longer
  // than the line buffer comes in pieces, as the rule expects.
  FILE* stream = fmemopen(const_cast<char*>(in.data()), in.size(), "r");
  if (stream == nullptr) return -1;
  LineReader reader(stream, kPaperTextSize - 1);
  char piece[kPaperTextSize];
  const char* current;
  int count = reader.Next(&current);
  bool lineStart = true;
  LineEdit edit;
  while (count > 0) {
    // The rule learns whether the first piece of a line is the whole line:
    // a piece without its newline is kept aside while the next is read.
    const bool endsLine = current[count - 1] == '\n';
    const char* following = nullptr;
    int nextCount = 0;
    if (!endsLine) {
      std::memcpy(piece, current, static_cast<size_t>(count) + 1);
      current = piece;
      nextCount = reader.Next(&following);
    }
    const bool lastPiece = endsLine || nextCount == 0;
    if (lineStart) {
      edit = rule.line(current, count, lastPiece);
      if (edit.action != LineEdit::kCopy) ++changed;
      if (edit.action == LineEdit::kReplace) writer.WriteLines(edit.text);
    }
    if (edit.action == LineEdit::kCopy) writer.Write(current, count);
    if (lastPiece) writer.WriteLines(edit.after);
    lineStart = lastPiece;
    if (endsLine) {
      count = reader.Next(&current);
    } else {
      current = following;
      count = nextCount;
    }
  }
  const int error = reader.error();
  std::fclose(stream);
  if (error != 0) return -1;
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

RewriteOutcome RewriteFile(const std::string& path, const RewriteRule& rule) {
  std::string before, after;
  Status read = ReadDataFile(path, before);
  if (!read.ok()) return {0, read};
  const int changed = RewriteText(before, rule, after);
  if (changed < 0) return {0, FileError(path, ENOMEM)};
  Status committed = ReplaceFileText(path, after);
  return {committed.ok() ? changed : 0, committed};
}
