/*
 * Hands out a stream's bytes as NUL-terminated pieces that lie in the reader's own buffer. Next
 * looks for a newline in the bytes between start_ and end_, and calls Fill when they hold neither
 * a newline nor max_ bytes. It then overwrites the byte behind the piece with a NUL, which the
 * following call must undo before it searches again.
 */
#include "line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr size_t kBlock = 64 * 1024;

}  // namespace

LineReader::LineReader(FILE* fp, int max, Buffering buffering)
    : fp_(fp),
      max_(max > 0 ? static_cast<size_t>(max) : 0),
      buffering_(buffering),
      size_((buffering == kBlocks ? kBlock : 0) + max_ + 1),
      buffer_(new char[size_]) {}

// Moves what is left to the front and reads until a whole piece is there
// or the file ends.
bool LineReader::Fill() {
  if (start_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  if (buffering_ == kOnePiece) {
    // One byte at a time up to the piece's end; one thread reads the
    // stream, so no locking per byte.
    errno = 0;
    while (end_ < max_) {
      const int c = getc_unlocked(fp_);
      if (c == EOF) {
        eof_ = true;
        // EIO stands in when errno was left at 0, because a zero error_ would pass for a clean end
        // of file.
        if (std::ferror(fp_) != 0) error_ = errno != 0 ? errno : EIO;
        break;
      }
      buffer_[end_++] = static_cast<char>(c);
      if (c == '\n') break;
    }
    return error_ == 0;
  }
  while (!eof_ && end_ < max_ + 1) {
    const size_t room = size_ - 1 - end_;
    errno = 0;
    const size_t got = std::fread(buffer_.get() + end_, 1, room, fp_);
    end_ += got;
    if (got < room) {
      eof_ = true;
      if (std::ferror(fp_) != 0) error_ = errno != 0 ? errno : EIO;
    }
  }
  return error_ == 0;
}

int LineReader::Next(const char** piece) {
  // The terminator may stand on the first byte of the next piece, so that byte has to come back
  // before anything is searched or moved.
  if (holding_) {
    buffer_[held_] = heldByte_;
    holding_ = false;
  }
  if (max_ == 0 || error_ != 0) return 0;
  const char* newline =
      end_ > start_ ? static_cast<const char*>(
                          std::memchr(buffer_.get() + start_, '\n', std::min(end_ - start_, max_)))
                    : nullptr;
  if (newline == nullptr && end_ - start_ < max_ && !eof_) {
    // A read error discards the partial piece, so a cut line is not handed out as a whole one.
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
