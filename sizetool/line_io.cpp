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
  int count = 0;
  while (count < size - 1) {
    int c = getc_unlocked(fp);  // one thread: no stream locking per byte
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

// Writes to a new copy, a large block at a time, and remembers whether its
// text so far ends a line.
class CopyWriter {
 public:
  // What is pending at the end must be handed on with Flush().
  explicit CopyWriter(FILE* out) : out_(out) { pending_.reserve(kBlock); }
  void Write(const char* data, int length) {
    if (length <= 0) return;
    pending_.append(data, static_cast<size_t>(length));
    if (pending_.size() >= kBlock) Flush();
    atLineStart_ = data[length - 1] == '\n';
  }
  // Hands what is pending to the stream, whose error flag tells a failure.
  void Flush() {
    fwrite_line_string(pending_.data(), static_cast<int>(pending_.size()), out_);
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
  FILE* out_;
  std::string pending_;
  bool atLineStart_ = true;
};

}  // namespace

RewriteOutcome RewriteFile(const std::string& path, const RewriteRule& rule) {
  FILE* in = std::fopen(path.c_str(), "r");
  if (in == nullptr) return {0, errno};
  FileReplacement replacement;
  FILE* out = replacement.Begin(path);
  if (out == nullptr) {
    const int error = errno;
    std::fclose(in);
    return {0, error};
  }
  CopyWriter writer(out);
  if (!rule.line) {
    // Only appending: the file is copied a block at a time.
    char block[16 * 1024];
    size_t got;
    errno = 0;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0) {
      writer.Write(block, static_cast<int>(got));
    }
    const bool failed = std::ferror(in) != 0;
    const int error = errno != 0 ? errno : EIO;
    std::fclose(in);
    if (failed) {
      replacement.Abort();
      return {0, error};
    }
    writer.WriteLines(rule.append);
    writer.Flush();
    if (!replacement.Commit()) return {0, errno};
    return {};
  }
  LineReader reader(in, kPaperTextSize - 1);
  char piece[kPaperTextSize];
  int changed = 0;
  errno = 0;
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
  if (reader.Error()) {
    const int error = errno != 0 ? errno : EIO;
    std::fclose(in);
    replacement.Abort();
    return {0, error};
  }
  std::fclose(in);
  writer.WriteLines(rule.append);
  writer.Flush();
  if (!replacement.Commit()) return {0, errno};
  return {changed, 0};
}
