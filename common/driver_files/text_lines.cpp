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
