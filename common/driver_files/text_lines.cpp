#include "text_lines.h"

#include <cstring>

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

int DropLinesBeginningWith(std::string& text, std::string_view prefix) {
  std::string after_line_feed = "\n";
  after_line_feed.append(prefix);
  int dropped = 0;
  std::string out;
  size_t copied = 0;
  size_t at = text.compare(0, prefix.size(), prefix) == 0 ? 0 : text.find(after_line_feed);
  if (at != 0 && at != std::string::npos) ++at;
  while (at != std::string::npos) {
    if (dropped++ == 0) out.reserve(text.size());
    out.append(text, copied, at - copied);
    const size_t line_feed = text.find('\n', at);
    copied = line_feed == std::string::npos ? text.size() : line_feed + 1;
    at = copied < text.size() ? text.find(after_line_feed, copied - 1) : std::string::npos;
    if (at != std::string::npos) ++at;
  }
  if (dropped == 0) return 0;
  out.append(text, copied, std::string::npos);
  text = std::move(out);
  return dropped;
}

void AppendLines(std::string& text, std::string_view lines) {
  if (lines.empty()) return;
  if (!text.empty() && text.back() != '\n') text.push_back('\n');
  text.append(lines);
}

bool HoldsLine(std::string_view text, std::string_view line) {
  if (text.substr(0, line.size()) == line) return true;
  std::string after_line_feed = "\n";
  after_line_feed.append(line);
  return text.find(after_line_feed) != std::string_view::npos;
}
