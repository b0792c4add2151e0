/*
 * Reads the text of a settings file in two independent ways, builds such a text, and changes
 * single settings in one. ReadSettingsFileText runs one or both readers, which fill separate
 * fields of the same result. They can disagree about a line: "#Resolution=300" is skipped by the
 * record reading but counts for the head's.
 */
#include "settings_file.h"

#include <cstring>

#include "numbers.h"
#include "text_lines.h"

namespace {

// The settings tool's reading of the lines.
void ReadRecordLines(std::string_view text, SettingsFileText& file) {
  bool in_section = false;
  TextLines lines(text, kSettingsToolPiece);
  std::string_view piece;
  while (lines.Next(piece)) {
    // Blanks go before the tests below, so an indented "#" or "[" is still found at index 0.
    const std::string line = WithoutBlanks(WithoutLineFeed(piece));
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      // Only the first line that counts may be the header.
      const size_t end = line.find(']');
      // The length leaves out the opening bracket: "[AB]" has its "]" at 3, which gives 2. Without
      // a closing bracket the rest of the line is the name.
      const size_t length = (end == std::string::npos ? line.size() : end) - 1;
      if (in_section || length == 0 || length > kMostSectionName) {
        file.malformed = true;
        return;
      }
      file.section = line.substr(1, length);
      in_section = true;
      continue;
    }
    if (!in_section) {
      file.malformed = true;
      return;
    }
    file.lines.push_back(line);
  }
}

// The integer after the word and one more character, or 0 when the line
// ends before it.
int32_t ValueAfter(const std::string& line, size_t at, size_t skip) {
  // skip covers the word and one separator: for "Resolution=300" it is 11, and reading starts at
  // the 3.
  if (at + skip > line.size()) return 0;
  return ReadLeadingInteger(line.c_str() + at + skip);
}

// The paper size tool's reading of the head's figures.
void ReadHeadLines(std::string_view text, SettingsFileText& file) {
  TextLines lines(text, kPaperToolPiece);
  std::string_view piece;
  while (lines.Next(piece)) {
    // Tested on the view first, so that only lines with one of the words are copied. A word that
    // stands only behind a NUL passes here but is not found below.
    if (piece.find("Resolution") == std::string_view::npos &&
        piece.find("Headwidth") == std::string_view::npos) {
      continue;
    }
    // A search of the line's text ends at a NUL byte.
    const std::string line(piece.data(), strnlen(piece.data(), piece.size()));
    // A line that names both words sets the resolution only.
    if (const size_t at = line.find("Resolution"); at != std::string::npos) {
      file.has_resolution = true;
      file.resolution = ValueAfter(line, at, 11);
    } else if (const size_t width = line.find("Headwidth"); width != std::string::npos) {
      file.has_head_width = true;
      file.head_width = ValueAfter(line, width, 10);
    }
  }
}

}  // namespace

std::string WithoutBlanks(std::string_view line) {
  std::string bare;
  bare.reserve(line.size());
  for (const char c : line) {
    if (c == '\0') break;
    if (c != ' ' && c != '\t') bare.push_back(c);
  }
  return bare;
}

SettingsFileText ReadSettingsFileText(std::string_view text, SettingsReading reading) {
  SettingsFileText file;
  const int wanted = static_cast<int>(reading);
  // The enum's values are bits: kBoth is 3, so it passes both tests.
  if ((wanted & static_cast<int>(SettingsReading::kRecord)) != 0) ReadRecordLines(text, file);
  if ((wanted & static_cast<int>(SettingsReading::kHead)) != 0) ReadHeadLines(text, file);
  return file;
}

std::string SettingsFileTextOf(std::string_view section,
                               const std::vector<std::pair<std::string, std::string>>& values) {
  std::string text;
  text.append("[").append(section).append("]\n");
  for (const auto& [name, value] : values) text.append(name).append("=").append(value).append("\n");
  return text;
}

int ReplaceSetting(std::string& text, std::string_view name, std::string_view from,
                   std::string_view to) {
  std::string wanted;
  wanted.append(name).append("=").append(from);
  std::string out;
  int replaced = 0;
  TextLines lines(text, kPaperToolPiece);
  std::string_view piece;
  // copied is the end of the text already carried over or replaced, at the start of the current
  // piece. Changing "A=1" to "A=3" in "A=1\nB=2\n" puts "A=3\n" in out, sets copied to 4, and
  // leaves "B=2\n" for the final append.
  size_t copied = 0;
  size_t at = 0;
  bool line_start = true;
  while (lines.Next(piece)) {
    const size_t start = at;
    at += piece.size();
    // A piece of a longer line is no setting of its own.
    const bool whole = line_start && (piece.back() == '\n' || at == text.size());
    line_start = piece.back() == '\n';
    if (!whole) continue;
    if (!LineIsOnly(piece, wanted)) continue;
    if (replaced++ == 0) out.reserve(text.size());
    out.append(text, copied, start - copied);
    // The new line always ends in a line feed, even where the old one was the last and had none;
    // the old line's blanks and carriage return are not kept.
    out.append(name).append("=").append(to).append("\n");
    copied = at;
  }
  if (replaced == 0) return 0;
  out.append(text, copied, std::string::npos);
  // text may change only now, since lines and piece are views into it.
  text = std::move(out);
  return replaced;
}
