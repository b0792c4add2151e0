// The statements of a PPD's text, read line by line without losing a byte:
// what a change of some statements needs to keep every other line as it is,
// and the one reading of a PPD for every program that looks into one (the
// spooler side's editing, the paper size tool's label listing).
#ifndef PPD_STATEMENTS_H
#define PPD_STATEMENTS_H

#include <string>
#include <vector>

// The text's lines, each with its own line ending (the last may have none).
std::vector<std::string> SplitLines(const std::string& text);
std::string JoinLines(const std::vector<std::string>& lines);

// The line ending the text uses ("\r\n" or "\n"), so that added lines match.
std::string LineEnding(const std::vector<std::string>& lines);

// One statement: its lines [first, end) and its parts.
struct PpdStatement {
  size_t first = 0;
  size_t end = 0;
  std::string main;         // main keyword without "*"; empty for other lines
  std::string option;       // option keyword, before "/"
  std::string translation;  // raw translation text, between "/" and ":"
  std::string value;        // text after ":" on the first line, blanks trimmed
  bool unclosed = false;    // a quoted value that no later line closes
};

// The statements in order. A quoted value that does not close on its first
// line runs on to the line that closes it, and an "*End" line right after
// belongs to it too.
std::vector<PpdStatement> ReadStatements(const std::vector<std::string>& lines);

// Text without blanks, tabs and line endings at either end.
std::string TrimBlanks(const std::string& text);

#endif
