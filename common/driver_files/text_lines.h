// The one line splitter of the driver's text files. A line is the bytes up
// to and including its line feed (the last may have none); a line longer
// than the reader takes comes in pieces, each read as a line of its own,
// as the tools have always read their files.
#ifndef TEXT_LINES_H
#define TEXT_LINES_H

#include <cstddef>
#include <string>
#include <string_view>

// The settings tool reads pieces of 1023 bytes, the paper size tool of 2047.
inline constexpr size_t kSettingsToolPiece = 1023;
inline constexpr size_t kPaperToolPiece = 2047;

class TextLines {
 public:
  TextLines(std::string_view text, size_t most) : text_(text), most_(most) {}

  // The next piece, its line feed included when it has one; false after
  // the last.
  bool Next(std::string_view& piece);

 private:
  std::string_view text_;
  size_t most_;
  size_t at_ = 0;
};

// The piece without its line feed.
std::string_view WithoutLineFeed(std::string_view piece);

// in without every line that begins with prefix, into out, which is written
// only when a line is dropped; how many were. The few lines are searched
// for, not every line looked at: files of thousands of labels.
int DropLinesBeginningWith(std::string_view in, std::string_view prefix, std::string& out);

// True when the line, blanks, tabs and its final line feed (with a carriage
// return before it) left out, is text and nothing else.
bool LineIsOnly(std::string_view line, std::string_view text);

// Appends lines (whole lines, each with its line feed) on a line of their
// own: a line feed goes first when the text does not end with one.
void AppendLines(std::string& text, std::string_view lines);

// Whether text holds line (with its line feed) as one of its lines.
bool HoldsLine(std::string_view text, std::string_view line);

#endif
