#include "line_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// The reader's read-ahead block (line_reader.cpp): its first read takes a
// block and one piece, later ones fill up to that again.
constexpr size_t kBlock = 64 * 1024;

// The pieces contents must come in, worked out plainly over the string:
// each up to and including its newline, at most max bytes.
std::vector<std::string> ExpectedPieces(const std::string& contents, size_t max) {
  std::vector<std::string> pieces;
  size_t at = 0;
  while (at < contents.size()) {
    size_t length = std::min(max, contents.size() - at);
    const size_t newline = contents.find('\n', at);
    if (newline != std::string::npos && newline - at < length) length = newline - at + 1;
    pieces.push_back(contents.substr(at, length));
    at += length;
  }
  return pieces;
}

struct ReadBack {
  std::vector<std::string> pieces;
  std::vector<long> positions;  // of the stream after each piece
};

// Every piece the reader gives for contents, each checked to be
// terminated; the end must come without a read error, and stay.
ReadBack ReadAll(const std::string& contents, int max, LineReader::Buffering buffering) {
  ReadBack back;
  FILE* fp = std::tmpfile();
  if (fp == nullptr || std::fwrite(contents.data(), 1, contents.size(), fp) != contents.size()) {
    ADD_FAILURE() << "cannot write a temporary file";
    if (fp != nullptr) std::fclose(fp);
    return back;
  }
  std::rewind(fp);
  LineReader reader(fp, max, buffering);
  const char* piece;
  int count;
  while ((count = reader.Next(&piece)) > 0) {
    EXPECT_EQ(piece[count], '\0');
    back.pieces.emplace_back(piece, static_cast<size_t>(count));
    back.positions.push_back(std::ftell(fp));
    if (back.pieces.size() > contents.size()) break;  // a reader that never ends
  }
  EXPECT_EQ(reader.error(), 0);
  EXPECT_EQ(reader.Next(&piece), 0);
  std::fclose(fp);
  return back;
}

const LineReader::Buffering kBoth[] = {LineReader::kBlocks, LineReader::kOnePiece};

TEST(LineReaderTest, CutsLinesIntoThePiecesWrittenOut) {
  struct Case {
    const char* what;
    std::string contents;
    int max;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"lines with their newline", "a\nbc\n\n", 2047, {"a\n", "bc\n", "\n"}},
      {"a last line without one", "a\nlast", 2047, {"a\n", "last"}},
      {"CR LF kept", "one\r\ntwo\r\n\r", 2047, {"one\r\n", "two\r\n", "\r"}},
      {"NUL bytes inside a line", "NUL\0in\0\nx\0"s, 2047, {"NUL\0in\0\n"s, "x\0"s}},
      {"an empty file", "", 2047, {}},
      {"a long line in pieces", "abcdefghij\nk", 4, {"abcd", "efgh", "ij\n", "k"}},
      {"a line of max bytes, newline included", "abc\nd", 4, {"abc\n", "d"}},
      {"a line of max bytes before its newline", "abcd\n", 4, {"abcd", "\n"}},
      {"one byte at a time", "ab\n", 1, {"a", "b", "\n"}},
      {"a 2047-byte piece", std::string(2049, 'e') + "\n", 2047,
       {std::string(2047, 'e'), "ee\n"}},
  };
  for (const Case& c : cases) {
    for (LineReader::Buffering buffering : kBoth) {
      SCOPED_TRACE(std::string(c.what) + (buffering == LineReader::kBlocks ? ", blocks" : ", one piece"));
      EXPECT_EQ(ReadAll(c.contents, c.max, buffering).pieces, c.pieces);
    }
  }
}

// Lines that end just before, on and just after the end of the first read,
// long and short ones, and a large file of mixed lines over many reads.
TEST(LineReaderTest, LinesAcrossTheEndsOfItsReadsComeWhole) {
  const int max = 2047;
  const size_t firstRead = kBlock + static_cast<size_t>(max);
  std::vector<std::string> files;
  for (size_t tail : {1u, 2u, 3u, 100u, 3000u}) {
    for (int shift = -3; shift <= 3; ++shift) {
      // A line of tail bytes whose newline is shift bytes from the last
      // byte of the first read, after lines of 64 bytes.
      const size_t start = static_cast<size_t>(static_cast<long>(firstRead - tail) + shift);
      std::string contents;
      while (contents.size() + 64 <= start) contents += std::string(63, 'f') + "\n";
      contents += std::string(start - contents.size(), 'p');
      contents += std::string(tail - 1, 'L') + "\n" + "after\n";
      files.push_back(contents);
    }
  }
  for (long size : {static_cast<long>(firstRead) - 1, static_cast<long>(firstRead),
                    static_cast<long>(firstRead) + 1}) {
    files.push_back(std::string(static_cast<size_t>(size) - 1, 'x') + "\n");
    files.push_back(std::string(static_cast<size_t>(size), 'y'));
  }
  std::mt19937 random(99);
  std::string large;
  while (large.size() < 300 * 1024) {
    const size_t length = random() % 3 == 0 ? random() % 5000 : random() % 80;
    for (size_t i = 0; i < length; ++i) large += static_cast<char>('a' + random() % 26);
    if (random() % 50 == 0) large += '\0';
    if (random() % 20 == 0) large += '\r';
    large += '\n';
  }
  files.push_back(large);
  files.push_back(large + "tail");

  for (const std::string& contents : files) {
    for (int pieceMax : {1, 2, max}) {
      for (LineReader::Buffering buffering : kBoth) {
        if (buffering == LineReader::kOnePiece && pieceMax < max) continue;  // slow and no blocks
        SCOPED_TRACE(std::to_string(contents.size()) + " bytes, pieces of " +
                     std::to_string(pieceMax) +
                     (buffering == LineReader::kBlocks ? ", blocks" : ", one piece"));
        EXPECT_EQ(ReadAll(contents, pieceMax, buffering).pieces,
                  ExpectedPieces(contents, static_cast<size_t>(pieceMax)));
      }
    }
  }
}

// A reader of one piece at a time leaves the stream right after the piece
// it gives, so its caller can go on reading the stream itself.
TEST(LineReaderTest, OnePieceReadsNoBytePastThePiece) {
  const std::string contents = "first\r\n" + std::string(10, 'L') + "\nNUL\0\n\nlast"s;
  const ReadBack back = ReadAll(contents, 4, LineReader::kOnePiece);
  ASSERT_EQ(back.pieces, (std::vector<std::string>{"firs", "t\r\n", "LLLL", "LLLL", "LL\n",
                                                   "NUL\0"s, "\n", "\n", "last"}));
  long read = 0;
  for (size_t i = 0; i < back.pieces.size(); ++i) {
    read += static_cast<long>(back.pieces[i].size());
    EXPECT_EQ(back.positions[i], read) << "after piece " << i;
  }

  FILE* fp = std::tmpfile();
  ASSERT_NE(fp, nullptr);
  ASSERT_GE(std::fputs("one\ntwo\n", fp), 0);
  std::rewind(fp);
  {
    LineReader reader(fp, 2047, LineReader::kOnePiece);
    const char* piece;
    ASSERT_EQ(reader.Next(&piece), 4);
    EXPECT_STREQ(piece, "one\n");
  }
  EXPECT_EQ(std::fgetc(fp), 't');
  std::fclose(fp);
}

TEST(LineReaderTest, AReadErrorIsNoEnd) {
  FILE* fp = std::fopen("/", "r");  // a directory: reading it fails
  ASSERT_NE(fp, nullptr);
  LineReader reader(fp, 2047);
  const char* piece;
  EXPECT_EQ(reader.Next(&piece), 0);
  EXPECT_TRUE(reader.error() != 0);
  std::fclose(fp);
}

}  // namespace
