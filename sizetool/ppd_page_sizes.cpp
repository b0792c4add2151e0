#include "ppd_page_sizes.h"

#include <algorithm>
#include <set>
#include <vector>

#include "ppd_translation.h"

namespace {

const char* const kSizeKeywords[] = {"PageSize", "PageRegion", "ImageableArea", "PaperDimension"};

bool IsSizeKeyword(const std::string& main) {
  return std::find(std::begin(kSizeKeywords), std::end(kSizeKeywords), main) !=
         std::end(kSizeKeywords);
}

// One statement of the PPD: its lines [first, end) and its parts.
struct Statement {
  size_t first = 0;
  size_t end = 0;
  std::string main;         // main keyword without "*"; empty for other lines
  std::string option;       // option keyword, before "/"
  std::string translation;  // raw translation text, between "/" and ":"
  std::string value;        // text after ":" on the first line, blanks trimmed
};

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

std::string Trim(const std::string& text) {
  const char* blanks = " \t\r\n";
  size_t begin = text.find_first_not_of(blanks);
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

// Reads the statement that starts at line i. A quoted value that does not
// close on its first line runs on to the line that closes it, and an
// "*End" line right after belongs to it too.
Statement ReadStatement(const std::vector<std::string>& lines, size_t i) {
  Statement s;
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
    s.option = Trim(key.substr(0, slash));
    if (slash != std::string::npos) s.translation = key.substr(slash + 1);
  }
  s.value = Trim(line.substr(colon + 1));
  if (!s.value.empty() && s.value[0] == '"' && s.value.find('"', 1) == std::string::npos) {
    size_t j = i + 1;
    while (j < lines.size() && lines[j].find('"') == std::string::npos) ++j;
    s.end = std::min(j + 1, lines.size());
    if (s.end < lines.size() && Trim(lines[s.end]) == "*End") ++s.end;
  }
  return s;
}

std::vector<Statement> ReadStatements(const std::vector<std::string>& lines) {
  std::vector<Statement> statements;
  for (size_t i = 0; i < lines.size();) {
    statements.push_back(ReadStatement(lines, i));
    i = statements.back().end;
  }
  return statements;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

// The line ending the PPD uses, so that added lines match it.
std::string LineEnding(const std::vector<std::string>& lines) {
  if (!lines.empty() && lines[0].size() >= 2 && lines[0].compare(lines[0].size() - 2, 2, "\r\n") == 0) {
    return "\r\n";
  }
  return "\n";
}

// Drops every size statement whose option is in keywords.
std::vector<std::string> WithoutEntries(const std::vector<std::string>& lines,
                                        const std::set<std::string>& keywords) {
  std::vector<std::string> kept;
  for (const Statement& s : ReadStatements(lines)) {
    if (IsSizeKeyword(s.main) && keywords.count(s.option) != 0) continue;
    for (size_t i = s.first; i < s.end; ++i) kept.push_back(lines[i]);
  }
  return kept;
}

// Where a new entry of main goes: after its last entry; else before the
// *CloseUI of its choices; else after its default; else at the end.
size_t InsertionPoint(const std::vector<std::string>& lines, const std::string& main) {
  size_t after_last = 0, close_ui = 0, after_default = 0;
  for (const Statement& s : ReadStatements(lines)) {
    if (s.main == main && !s.option.empty()) after_last = s.end;
    if (s.main == "CloseUI" && close_ui == 0 && s.value == "*" + main) close_ui = s.first + 1;
    if (s.main == "Default" + main) after_default = s.end;
  }
  if (after_last != 0) return after_last;
  if (close_ui != 0) return close_ui - 1;
  if (after_default != 0) return after_default;
  return lines.size();
}

}  // namespace

bool IsLabelIdentifier(const std::string& keyword) {
  if (keyword.size() != 15 || keyword.compare(0, 3, "NvL") != 0) return false;
  return std::all_of(keyword.begin() + 3, keyword.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
  });
}

std::string AddLabelPageSize(const std::string& ppd, const LabelPageSize& label) {
  std::vector<std::string> lines = WithoutEntries(SplitLines(ppd), {label.keyword});
  const std::string eol = LineEnding(lines);
  // A last line without its line ending must not run into an added line.
  if (!lines.empty() && lines.back().back() != '\n') lines.back() += eol;
  const std::string head = label.keyword + "/" + EncodeTranslation(label.name) + ": \"";
  const std::string page_device =
      "<</PageSize[" + label.width + " " + label.length + "]/ImagingBBox null>>setpagedevice\"";
  const std::pair<const char*, std::string> entries[] = {
      {"PageSize", page_device},
      {"PageRegion", page_device},
      {"ImageableArea",
       label.left + " " + label.top + " " + label.right + " " + label.far + "\""},
      {"PaperDimension", label.width + " " + label.length + "\""},
  };
  for (const auto& [main, value] : entries) {
    const size_t at = InsertionPoint(lines, main);
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at),
                 "*" + std::string(main) + " " + head + value + eol);
  }
  return Join(lines);
}

int RemoveLabelPageSizes(std::string& ppd, const std::string& name) {
  std::vector<std::string> lines = SplitLines(ppd);
  std::set<std::string> removed;
  for (const Statement& s : ReadStatements(lines)) {
    if (IsSizeKeyword(s.main) && IsLabelIdentifier(s.option) &&
        DecodeTranslation(s.translation) == name) {
      removed.insert(s.option);
    }
  }
  if (removed.empty()) return 0;
  lines = WithoutEntries(lines, removed);

  std::string fallback;
  for (const Statement& s : ReadStatements(lines)) {
    if (s.main != "PageSize" || s.option.empty()) continue;
    if (fallback.empty()) fallback = s.option;
    if (s.option == "80X1") {
      fallback = s.option;
      break;
    }
  }
  if (!fallback.empty()) {
    for (const Statement& s : ReadStatements(lines)) {
      if (s.main.compare(0, 7, "Default") != 0 || !IsSizeKeyword(s.main.substr(7)) ||
          removed.count(s.value) == 0) {
        continue;
      }
      std::string& line = lines[s.first];
      const size_t cut = line.find(':') + 1;
      const size_t eol = line.find_last_not_of("\r\n") + 1;
      line = line.substr(0, cut) + " " + fallback + line.substr(eol);
    }
  }
  ppd = Join(lines);
  return static_cast<int>(removed.size());
}
