#include "line_io.h"

#include <cerrno>
#include <cstring>

#include "custom_tape.h"
#include "debug_tool.h"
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

// Writes to a new copy, a large block at a time, and remembers whether its
// text so far ends a line.
class CopyWriter {
 public:
  // What is pending at the end must be handed on with Flush().
  explicit CopyWriter(FileReplacement& out) : out_(out) { pending_.reserve(kBlock); }
  void Write(const char* data, int length) {
    if (length <= 0) return;
    pending_.append(data, static_cast<size_t>(length));
    if (pending_.size() >= kBlock) Flush();
    atLineStart_ = data[length - 1] == '\n';
  }
  // Hands what is pending on; the replacement keeps a failure for Commit.
  void Flush() {
    out_.Write(pending_.data(), pending_.size());
    pending_.clear();
  }
  // Text the rule adds: on a line of its own.
  void WriteLines(const std::string& text) {
    if (text.empty()) return;
    if (!atLineStart_) Write("\n", 1);
    Write(text.data(), static_cast<int>(text.size()));
  }

 private:
  static constexpr size_t kBlock = 64 * 1024;
  FileReplacement& out_;
  std::string pending_;
  bool atLineStart_ = true;
};

}  // namespace

RewriteOutcome RewriteFile(const std::string& path, const RewriteRule& rule) {
  FILE* in = std::fopen(path.c_str(), "r");
  if (in == nullptr) return {0, FileError(path, errno)};
  FileReplacement replacement;
  Status begun = replacement.Begin(path);
  if (!begun.ok()) {
    std::fclose(in);
    return {0, begun};
  }
  CopyWriter writer(replacement);
  if (!rule.line) {
    // Only appending: the file is copied a block at a time.
    char block[16 * 1024];
    size_t got;
    int error = 0;
    for (;;) {
      errno = 0;
      got = std::fread(block, 1, sizeof block, in);
      if (got < sizeof block && std::ferror(in) != 0) error = errno != 0 ? errno : EIO;
      if (got == 0) break;
      writer.Write(block, static_cast<int>(got));
    }
    std::fclose(in);
    if (error != 0) {
      replacement.Abort();
      return {0, FileError(path, error)};
    }
    writer.WriteLines(rule.append);
    writer.Flush();
    return {0, replacement.Commit()};
  }
  LineReader reader(in, kPaperTextSize - 1);
  char piece[kPaperTextSize];
  int changed = 0;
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
  if (reader.error() != 0) {
    std::fclose(in);
    replacement.Abort();
    return {0, FileError(path, reader.error())};
  }
  std::fclose(in);
  writer.WriteLines(rule.append);
  writer.Flush();
  Status committed = replacement.Commit();
  return {committed.ok() ? changed : 0, committed};
}
