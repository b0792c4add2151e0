#include "ppd_statements.h"

#include <algorithm>

namespace {

PpdStatement ReadStatement(const std::vector<std::string>& lines, size_t i) {
  PpdStatement s;
  s.first = i;
  s.end = i + 1;
  const std::string& line = lines[i];
  if (line.size() < 2 || line[0] != '*' || line[1] == '%') return s;
  size_t colon = line.find(':');
  if (colon == std::string::npos) return s;
  size_t main_end = line.find_first_of(" \t:", 1);
  s.main = line.substr(1, main_end - 1);
  if (main_end < colon) {
    std::string key = line.substr(main_end, colon - main_end);
    size_t start = key.find_first_not_of(" \t");
    key = start == std::string::npos ? "" : key.substr(start);
    size_t slash = key.find('/');
    s.option = TrimBlanks(key.substr(0, slash));
    if (slash != std::string::npos) s.translation = key.substr(slash + 1);
  }
  s.value = TrimBlanks(line.substr(colon + 1));
  if (!s.value.empty() && s.value[0] == '"' && s.value.find('"', 1) == std::string::npos) {
    size_t j = i + 1;
    while (j < lines.size() && lines[j].find('"') == std::string::npos) ++j;
    s.unclosed = j == lines.size();
    s.end = std::min(j + 1, lines.size());
    if (s.end < lines.size() && TrimBlanks(lines[s.end]) == "*End") ++s.end;
  }
  return s;
}

}  // namespace

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t newline = text.find('\n', start);
    size_t stop = newline == std::string::npos ? text.size() : newline + 1;
    lines.push_back(text.substr(start, stop - start));
    start = stop;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

std::string LineEnding(const std::vector<std::string>& lines) {
  if (!lines.empty() && lines[0].size() >= 2 &&
      lines[0].compare(lines[0].size() - 2, 2, "\r\n") == 0) {
    return "\r\n";
  }
  return "\n";
}

std::vector<PpdStatement> ReadStatements(const std::vector<std::string>& lines) {
  std::vector<PpdStatement> statements;
  for (size_t i = 0; i < lines.size();) {
    statements.push_back(ReadStatement(lines, i));
    i = statements.back().end;
  }
  return statements;
}

std::string TrimBlanks(const std::string& text) {
  const char* blanks = " \t\r\n";
  size_t begin = text.find_first_not_of(blanks);
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}
