#include "ppd_page_sizes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "custom_tape.h"
#include "margin_constraints.h"
#include "ppd_statements.h"
#include "ppd_translation.h"

namespace {

const char* const kSizeKeywords[] = {"PageSize", "PageRegion", "ImageableArea", "PaperDimension"};

bool IsSizeKeyword(const std::string& main) {
  return std::find(std::begin(kSizeKeywords), std::end(kSizeKeywords), main) !=
         std::end(kSizeKeywords);
}

bool IsConstraint(const std::string& main) {
  return main == "UIConstraints" || main == "cupsUIConstraints";
}

PpdEncoding EncodingOf(const std::vector<PpdStatement>& statements) {
  for (const PpdStatement& s : statements) {
    if (s.main == "LanguageEncoding") return EncodingNamed(s.value);
  }
  return EncodingNamed("");
}

// Whether the statement's value (all its lines) names keyword as one of its
// words, as a constraint names the choices it ties together.
bool ValueNames(const std::vector<std::string>& lines, const PpdStatement& s,
                const std::set<std::string>& keywords) {
  std::string text = lines[s.first].substr(lines[s.first].find(':') + 1);
  for (size_t i = s.first + 1; i < s.end; ++i) text += lines[i];
  for (char& c : text) {
    if (c == '"') c = ' ';
  }
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    if (keywords.count(word) != 0) return true;
  }
  return false;
}

// Drops the size entries of the keywords and the constraints that name one.
std::vector<std::string> WithoutLabels(const std::vector<std::string>& lines,
                                       const std::set<std::string>& keywords) {
  std::vector<std::string> kept;
  for (const PpdStatement& s : ReadStatements(lines)) {
    if (IsSizeKeyword(s.main) && keywords.count(s.option) != 0) continue;
    if (IsConstraint(s.main) && ValueNames(lines, s, keywords)) continue;
    for (size_t i = s.first; i < s.end; ++i) kept.push_back(lines[i]);
  }
  return kept;
}

// Where a new entry of main goes: after its last entry; else before the
// *CloseUI of its choices; else after its default; else at the end.
size_t EntryInsertionPoint(const std::vector<PpdStatement>& statements, size_t line_count,
                           const std::string& main) {
  size_t after_last = 0, close_ui = 0, after_default = 0;
  for (const PpdStatement& s : statements) {
    if (s.main == main && !s.option.empty()) after_last = s.end;
    if (s.main == "CloseUI" && close_ui == 0 && s.value == "*" + main) close_ui = s.first + 1;
    if (s.main == "Default" + main) after_default = s.end;
  }
  if (after_last != 0) return after_last;
  if (close_ui != 0) return close_ui - 1;
  if (after_default != 0) return after_default;
  return line_count;
}

// Where constraint lines go: after the last constraint; else after the
// margin option's *CloseUI; else at the end.
size_t ConstraintInsertionPoint(const std::vector<PpdStatement>& statements, size_t line_count) {
  size_t after_last = 0, after_close = 0;
  for (const PpdStatement& s : statements) {
    if (IsConstraint(s.main)) after_last = s.end;
    if (s.main == "CloseUI" && s.value == "*NvMargin") after_close = s.end;
  }
  if (after_last != 0) return after_last;
  if (after_close != 0) return after_close;
  return line_count;
}

// The margin values the PPD offers as choices of *NvMargin; none when it has
// no such option.
std::set<std::string> MarginChoices(const std::vector<PpdStatement>& statements) {
  bool declared = false;
  std::set<std::string> choices;
  for (const PpdStatement& s : statements) {
    if (s.main == "OpenUI" && (s.option == "*NvMargin" || s.option.rfind("*NvMargin/", 0) == 0)) {
      declared = true;
    }
    if (s.main == "NvMargin" && !s.option.empty()) choices.insert(s.option);
  }
  return declared ? choices : std::set<std::string>{};
}

// The constraint lines (without line ending) that the margin rule gives the
// label, for those margin values the PPD has as choices: a constraint on a
// choice the PPD does not have would make the PPD invalid.
std::vector<std::string> ConstraintLines(const std::vector<PpdStatement>& statements,
                                         const LabelPageSize& label) {
  const std::set<std::string> choices = MarginChoices(statements);
  if (choices.empty()) return {};
  char* text = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&text, &size);
  if (stream == nullptr) return {};
  SetConstraints(stream, label.keyword.c_str(), label.length_mm);
  const bool written = std::fclose(stream) == 0;
  const std::string all = written && text != nullptr ? std::string(text, size) : "";
  std::free(text);

  std::vector<std::string> lines;
  const std::string marker = "*NvMargin ";
  for (std::string line : SplitLines(all)) {
    line = TrimBlanks(line);
    const size_t at = line.find(marker);
    if (at == std::string::npos) continue;
    const size_t start = at + marker.size();
    const std::string value = line.substr(start, line.find('\t', start) - start);
    if (choices.count(value) != 0) lines.push_back(line);
  }
  return lines;
}

// Everything a label adds to a PPD whose statements are these: the four
// entries, each with the main keyword it goes under, and the constraints.
struct LabelLines {
  std::vector<std::pair<std::string, std::string>> entries;
  std::vector<std::string> constraints;
};

LabelLines LinesOf(const std::vector<PpdStatement>& statements, const LabelPageSize& label) {
  const std::string text = EncodeTranslation(NameInEncoding(label.name, EncodingOf(statements)));
  const std::string head = label.keyword + "/" + text + ": \"";
  const std::string page_device =
      "<</PageSize[" + label.width + " " + label.length + "]/ImagingBBox null>>setpagedevice\"";
  const std::pair<std::string, std::string> values[] = {
      {"PageSize", page_device},
      {"PageRegion", page_device},
      {"ImageableArea",
       label.area[0] + " " + label.area[1] + " " + label.area[2] + " " + label.area[3] + "\""},
      {"PaperDimension", label.width + " " + label.length + "\""},
  };
  LabelLines result;
  for (const auto& [main, value] : values) {
    result.entries.push_back({main, "*" + main + " " + head + value});
  }
  result.constraints = ConstraintLines(statements, label);
  return result;
}

// Where added lines may go at the latest: before a last statement whose
// quoted value never closes, which would take in whatever follows it.
size_t InsertionLimit(const std::vector<PpdStatement>& statements, size_t line_count) {
  return !statements.empty() && statements.back().unclosed ? statements.back().first : line_count;
}

// The figures of an entry line's quoted value.
std::vector<double> QuotedFigures(const std::string& line) {
  std::vector<double> figures;
  const size_t open = line.find('"');
  if (open == std::string::npos) return figures;
  std::istringstream words(line.substr(open + 1, line.find('"', open + 1) - open - 1));
  double figure;
  while (words >> figure) figures.push_back(figure);
  return figures;
}

// The same entry but for figures that differ by up to slack.
bool SameEntry(const std::string& shown, const std::string& expected, double slack) {
  const size_t head = expected.find('"');
  if (shown.compare(0, head + 1, expected, 0, head + 1) != 0) return false;
  const std::vector<double> a = QuotedFigures(shown);
  const std::vector<double> b = QuotedFigures(expected);
  if (a.size() != b.size() || a.empty()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!(std::abs(a[i] - b[i]) <= slack)) return false;
  }
  return shown.back() == '"' && shown.find('"', head + 1) == shown.size() - 1;
}

}  // namespace

bool ShowsLabelPageSize(const std::string& ppd, const LabelPageSize& label, double slack) {
  const std::vector<std::string> lines = SplitLines(ppd);
  const std::vector<PpdStatement> statements = ReadStatements(lines);
  const LabelLines expected = LinesOf(statements, label);
  for (const auto& [main, line] : expected.entries) {
    bool shown = false;
    for (const PpdStatement& s : statements) {
      if (s.main != main || s.option != label.keyword) continue;
      const std::string& text = lines[s.first];
      const std::string first = text.substr(0, text.find_last_not_of("\r\n") + 1);
      shown = main == "ImageableArea" ? SameEntry(first, line, slack) : first == line;
      break;
    }
    if (!shown) return false;
  }
  return true;
}

std::set<std::string> LabelKeywords(const std::string& ppd) {
  std::set<std::string> keywords;
  for (const PpdStatement& s : ReadStatements(SplitLines(ppd))) {
    if (IsSizeKeyword(s.main) && IsLabelIdentifier(s.option)) keywords.insert(s.option);
  }
  return keywords;
}

std::string AddLabelPageSize(const std::string& ppd, const LabelPageSize& label) {
  std::vector<std::string> lines = WithoutLabels(SplitLines(ppd), {label.keyword});
  const std::string eol = LineEnding(lines);
  // A last line without its line ending must not run into an added line.
  if (!lines.empty() && lines.back().back() != '\n') lines.back() += eol;
  const LabelLines added = LinesOf(ReadStatements(lines), label);
  for (const auto& [main, line] : added.entries) {
    const std::vector<PpdStatement> statements = ReadStatements(lines);
    const size_t at = std::min(EntryInsertionPoint(statements, lines.size(), main),
                               InsertionLimit(statements, lines.size()));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line + eol);
  }
  if (!added.constraints.empty()) {
    const std::vector<PpdStatement> statements = ReadStatements(lines);
    size_t at = std::min(ConstraintInsertionPoint(statements, lines.size()),
                         InsertionLimit(statements, lines.size()));
    for (const std::string& line : added.constraints) {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at++), line + eol);
    }
  }
  return JoinLines(lines);
}

bool HasLabelPageSize(const std::string& ppd, const LabelPageSize& label) {
  const std::vector<std::string> lines = SplitLines(ppd);
  std::set<std::string> present;
  for (const std::string& line : lines)
    present.insert(line.substr(0, line.find_last_not_of("\r\n") + 1));
  const LabelLines expected = LinesOf(ReadStatements(lines), label);
  for (const auto& entry : expected.entries) {
    if (present.count(entry.second) == 0) return false;
  }
  for (const std::string& line : expected.constraints) {
    if (present.count(line) == 0) return false;
  }
  return true;
}

std::set<std::string> LabelKeywordsNamed(const std::string& ppd, const std::string& name) {
  const std::vector<PpdStatement> statements = ReadStatements(SplitLines(ppd));
  const PpdEncoding encoding = EncodingOf(statements);
  const std::string written = NameInEncoding(name, encoding);
  // A name the encoding cannot hold reads like others ("?" in place of
  // what it lost): it tells no label apart.
  if (NameFromEncoding(written, encoding) != name) return {};
  std::set<std::string> keywords;
  for (const PpdStatement& s : statements) {
    if (IsSizeKeyword(s.main) && IsLabelIdentifier(s.option) &&
        DecodeTranslation(s.translation) == written) {
      keywords.insert(s.option);
    }
  }
  return keywords;
}

bool RemoveLabelPageSizes(std::string& ppd, const std::set<std::string>& keywords,
                          const std::string& successor) {
  if (keywords.empty()) return false;
  const std::vector<std::string> before = SplitLines(ppd);
  std::vector<std::string> lines = WithoutLabels(before, keywords);
  if (lines.size() == before.size()) return false;

  // The successor, else 80X1, else the first size left.
  std::string fallback;
  for (const PpdStatement& s : ReadStatements(lines)) {
    if (s.main != "PageSize" || s.option.empty()) continue;
    if (!successor.empty() && s.option == successor) {
      fallback = s.option;
      break;
    }
    if (fallback.empty() || s.option == "80X1") fallback = s.option;
  }
  if (!fallback.empty()) {
    for (const PpdStatement& s : ReadStatements(lines)) {
      if (s.main.compare(0, 7, "Default") != 0 || !IsSizeKeyword(s.main.substr(7)) ||
          keywords.count(s.value) == 0) {
        continue;
      }
      std::string& line = lines[s.first];
      const size_t cut = line.find(':') + 1;
      const size_t eol = line.find_last_not_of("\r\n") + 1;
      line = line.substr(0, cut) + " " + fallback + line.substr(eol);
    }
  }
  ppd = JoinLines(lines);
  return true;
}
