/*
 * Splits a text into pieces of limited length, and compares, finds, drops and appends lines.
 * TextLines hands out views, not copies, so the text must stay alive and unchanged while they are
 * in use. Dropping and finding lines work on the whole text without the piece limit, and take a
 * line to start at the text's beginning or after a line feed.
 */
#include "text_lines.h"

#include <cstring>
#include <string.h>

// With a limit of 2, "ab\ncd" comes as "ab", "\n" and "cd": a line feed just past the limit is a
// piece of its own. The limit must be at least 1, or at_ would never advance.
bool TextLines::Next(std::string_view& piece) {
  if (at_ >= text_.size()) return false;
  size_t length = text_.size() - at_;
  if (length > most_) length = most_;
  const void* line_feed = std::memchr(text_.data() + at_, '\n', length);
  if (line_feed != nullptr) {
    length = static_cast<size_t>(static_cast<const char*>(line_feed) - (text_.data() + at_)) + 1;
  }
  piece = text_.substr(at_, length);
  at_ += length;
  return true;
}

std::string_view WithoutLineFeed(std::string_view piece) {
  if (!piece.empty() && piece.back() == '\n') piece.remove_suffix(1);
  return piece;
}

namespace {

// The next line at or after from that begins with prefix; npos for none.
// memmem finds the prefix quickly; only a find at a line's start counts.
size_t NextLineWith(std::string_view text, std::string_view prefix, size_t from) {
  while (from < text.size()) {
    const void* found = memmem(text.data() + from, text.size() - from, prefix.data(), prefix.size());
    if (found == nullptr) return std::string_view::npos;
    const size_t at = static_cast<size_t>(static_cast<const char*>(found) - text.data());
    if (at == 0 || text[at - 1] == '\n') return at;
    from = at + 1;
  }
  return std::string_view::npos;
}

}  // namespace

int DropLinesBeginningWith(std::string_view in, std::string_view prefix, std::string& out) {
  // Every line begins with an empty prefix; it is taken to match none.
  if (prefix.empty()) return 0;
  size_t at = NextLineWith(in, prefix, 0);
  if (at == std::string_view::npos) return 0;
  int dropped = 0;
  // out is cleared only after a first find, and in must not be a view of out, which this would
  // destroy.
  out.clear();
  out.reserve(in.size());
  size_t copied = 0;
  while (at != std::string_view::npos) {
    ++dropped;
    out.append(in.data() + copied, at - copied);
    const size_t line_feed = in.find('\n', at);
    // The line feed goes with its line. A last line without one ends the search, as copied is then
    // the text's size.
    copied = line_feed == std::string_view::npos ? in.size() : line_feed + 1;
    at = NextLineWith(in, prefix, copied);
  }
  out.append(in.data() + copied, in.size() - copied);
  return dropped;
}

bool LineIsOnly(std::string_view line, std::string_view text) {
  line = WithoutLineFeed(line);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  size_t matched = 0;
  for (const char c : line) {
    if (c == ' ' || c == '\t') continue;
    // Blanks in line are skipped but not those in text, so text must hold none: " A = 1\r\n"
    // matches "A=1".
    if (matched == text.size() || c != text[matched]) return false;
    ++matched;
  }
  return matched == text.size();
}

void AppendLines(std::string& text, std::string_view lines) {
  if (lines.empty()) return;
  if (!text.empty() && text.back() != '\n') text.push_back('\n');
  text.append(lines);
}

bool HoldsLine(std::string_view text, std::string_view line) {
  // line must bring its line feed, or "A=1" would be found in "A=10".
  if (text.substr(0, line.size()) == line) return true;
  std::string after_line_feed = "\n";
  after_line_feed.append(line);
  return text.find(after_line_feed) != std::string_view::npos;
}
