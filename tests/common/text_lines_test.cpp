/*
 * Covers cutting text into lines or bounded pieces, dropping lines by their beginning, and
 * appending lines. The pieces of a text, joined in order, give it back byte for byte, zero bytes
 * and carriage returns included.
 */
#include "text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

std::vector<std::string> Pieces(const std::string& text, size_t most) {
  std::vector<std::string> pieces;
  TextLines lines(text, most);
  std::string_view piece;
  while (lines.Next(piece)) pieces.emplace_back(piece);
  return pieces;
}

TEST(TextLinesTest, LinesKeepTheirLineFeedAndLongOnesComeInPieces) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(Pieces("", 4), Lines{});
  EXPECT_EQ(Pieces("a\n\nb", 4), (Lines{"a\n", "\n", "b"}));
  EXPECT_EQ(Pieces("a\0b\r\n"s, 8), (Lines{"a\0b\r\n"s}));
  EXPECT_EQ(Pieces("abcd\n", 4), (Lines{"abcd", "\n"}));
  // The line feed counts towards the limit, so "abc\n" just fits in 4 while "abcd\n" above needs a
  // second piece.
  EXPECT_EQ(Pieces("abc\nabcdefghij", 4), (Lines{"abc\n", "abcd", "efgh", "ij"}));
}

TEST(TextLinesTest, LinesAreDroppedByTheirBeginningOnly) {
  struct Case {
    std::string before, after;
    int dropped;
  };
  const Case cases[] = {
      {"id:1\nx id:2\nid:3", "x id:2\n", 2},
      {"a\nid:1\nb\nid:2\n", "a\nb\n", 2},
      {"a\nb\n", "a\nb\n", 0},
  };
  for (const Case& c : cases) {
    // When nothing is dropped the output string is not written, so callers must look at the count
    // before using it.
    std::string out = "untouched";
    EXPECT_EQ(DropLinesBeginningWith(c.before, "id:", out), c.dropped) << c.before;
    EXPECT_EQ(c.dropped > 0 ? out : c.before, c.after) << c.before;
    if (c.dropped == 0) {
      EXPECT_EQ(out, "untouched") << c.before;
    }
  }
}

TEST(TextLinesTest, AppendedLinesStartALineOfTheirOwn) {
  // Text that lacks a final line feed gets one first, otherwise "a" and "x" would merge into "ax".
  for (const auto& [before, after] : std::vector<std::pair<std::string, std::string>>{
           {"", "x\n"}, {"a\n", "a\nx\n"}, {"a", "a\nx\n"}}) {
    std::string text = before;
    AppendLines(text, "x\n");
    EXPECT_EQ(text, after);
    EXPECT_TRUE(HoldsLine(text, "x\n"));
    EXPECT_FALSE(HoldsLine(text, "y\n"));
  }
}

}  // namespace
