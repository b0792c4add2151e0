// Reads a file in the pieces fread_line_string gives (a line with its
// newline, or at most max bytes of a longer one), from one large buffer
// filled a block at a time instead of a byte at a time, so that files of
// thousands of labels are read in time linear in their size and small.
#ifndef LINE_READER_H
#define LINE_READER_H

#include <cstdio>
#include <cstddef>
#include <memory>

class LineReader {
 public:
  enum Buffering {
    kBlocks,    // reads ahead a large block at a time
    kOnePiece,  // reads no byte past the piece it hands out, for callers
                // that go on reading the stream themselves
  };
  // max: the most bytes of one piece, as size - 1 for fread_line_string.
  LineReader(FILE* fp, int max, Buffering buffering = kBlocks);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next piece: its length, and in piece its bytes followed by a NUL;
  // valid until the next call. 0 at the end of the file or on a read error
  // (error() tells which).
  int Next(const char** piece);
  // The system's reason of the read that failed; 0 when none did.
  int error() const { return error_; }

 private:
  bool Fill();

  FILE* fp_;
  size_t max_;
  Buffering buffering_;
  size_t size_;
  std::unique_ptr<char[]> buffer_;  // not cleared: only bytes read are looked at
  size_t start_ = 0;  // first byte not yet handed out
  size_t end_ = 0;    // end of the bytes read
  size_t held_ = 0;   // position of the byte the terminator stands on
  char heldByte_ = 0;
  bool holding_ = false;
  bool eof_ = false;
  int error_ = 0;
};

#endif
