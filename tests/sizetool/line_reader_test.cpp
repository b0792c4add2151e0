/*
 * Checks LineReader against fread_line_string, which serves as the reference for where a file is
 * cut into pieces. Two helpers write the same contents to a temporary file and collect pieces
 * until none is left, and the comparison runs over edge cases and pseudo-random text at several
 * piece lengths. A second test covers a stream whose reads fail.
 */
#include "line_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "line_io.h"

namespace {

using namespace std::string_literals;

FILE* FileWith(const std::string& contents) {
  FILE* fp = std::tmpfile();
  EXPECT_NE(fp, nullptr);
  EXPECT_EQ(std::fwrite(contents.data(), 1, contents.size(), fp), contents.size());
  // After the write the stream stands at its end, and C demands a repositioning before a read may
  // follow a write.
  std::rewind(fp);
  return fp;
}

// The pieces fread_line_string gives for a buffer of size bytes.
std::vector<std::string> PiecesByteWise(const std::string& contents, int size) {
  FILE* fp = FileWith(contents);
  std::vector<char> buffer(static_cast<size_t>(size));
  std::vector<std::string> pieces;
  int count;
  while ((count = fread_line_string(buffer.data(), size, fp)) > 0) {
    pieces.emplace_back(buffer.data(), static_cast<size_t>(count));
  }
  std::fclose(fp);
  return pieces;
}

std::vector<std::string> PiecesOfReader(const std::string& contents, int max) {
  FILE* fp = FileWith(contents);
  LineReader reader(fp, max);
  std::vector<std::string> pieces;
  const char* piece;
  int count;
  while ((count = reader.Next(&piece)) > 0) {
    EXPECT_EQ(piece[count], '\0');  // each piece is terminated
    pieces.emplace_back(piece, static_cast<size_t>(count));
  }
  // Next returns 0 at the end and on a read error alike, so only error() tells that the loop
  // stopped at the end.
  EXPECT_FALSE(reader.error() != 0);
  std::fclose(fp);
  return pieces;
}

// The reader cuts a file exactly as the byte-wise reader does, also where
// its blocks end in the middle of a line.
TEST(LineReaderTest, GivesThePiecesOfTheByteWiseReader) {
  std::mt19937 random(99);
  std::string large;
  while (large.size() < 300 * 1024) {
    // About one line in three is drawn from 0 to 4999 bytes, so that many exceed the longest piece
    // of 2047; the rest stay below 80.
    const size_t length = random() % 3 == 0 ? random() % 5000 : random() % 80;
    for (size_t i = 0; i < length; ++i) large += static_cast<char>('a' + random() % 26);
    if (random() % 50 == 0) large += '\0';
    large += '\n';
  }
  const std::vector<std::string> files = {
      "",
      "\n",
      "one line without newline",
      "a\nb\r\n\nNUL\0inside\nlast"s,
      std::string(2047, 'e') + "\n" + std::string(2046, 'f') + "\n" + std::string(2048, 'g'),
      std::string(5000, 'L') + "\nshort\n",
      large,
      large + "tail",
  };
  for (const std::string& contents : files) {
    SCOPED_TRACE(contents.size());
    for (int size : {2, 3, 2048}) {
      // The reader's maximum leaves out the terminator that the buffer size counts: 2048 here is
      // 2047 there.
      EXPECT_EQ(PiecesOfReader(contents, size - 1), PiecesByteWise(contents, size)) << size;
    }
  }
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
