#include "line_reader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kBlock = 64 * 1024;

}  // namespace

LineReader::LineReader(FILE* fp, int max)
    : fp_(fp),
      max_(max > 0 ? static_cast<size_t>(max) : 0),
      size_(kBlock + max_ + 1),
      buffer_(new char[size_]) {}

// Moves what is left to the front and reads until a whole piece is there
// or the file ends.
bool LineReader::Fill() {
  if (start_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  while (!eof_ && end_ < max_ + 1) {
    const size_t room = size_ - 1 - end_;
    const size_t got = std::fread(buffer_.get() + end_, 1, room, fp_);
    end_ += got;
    if (got < room) {
      eof_ = true;
      error_ = std::ferror(fp_) != 0;
    }
  }
  return !error_;
}

int LineReader::Next(const char** piece) {
  if (holding_) {
    buffer_[held_] = heldByte_;
    holding_ = false;
  }
  if (max_ == 0 || error_) return 0;
  const char* newline =
      end_ > start_ ? static_cast<const char*>(
                          std::memchr(buffer_.get() + start_, '\n', std::min(end_ - start_, max_)))
                    : nullptr;
  if (newline == nullptr && end_ - start_ < max_ && !eof_) {
    if (!Fill()) return 0;
    newline = end_ > start_ ? static_cast<const char*>(std::memchr(
                                  buffer_.get() + start_, '\n', std::min(end_ - start_, max_)))
                            : nullptr;
  }
  size_t length = newline != nullptr ? static_cast<size_t>(newline - (buffer_.get() + start_)) + 1
                                     : std::min(end_ - start_, max_);
  if (length == 0) return 0;
  *piece = buffer_.get() + start_;
  start_ += length;
  held_ = start_;
  heldByte_ = buffer_[held_];
  holding_ = true;
  buffer_[held_] = '\0';
  return static_cast<int>(length);
}
