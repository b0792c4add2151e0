#include "ppd_page_sizes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

#include "custom_tape.h"
#include "margin_constraints.h"
#include "numbers.h"
#include "param_table.h"
#include "ppd_statements.h"
#include "ppd_translation.h"

namespace {

constexpr double kMillimetresPerPoint = 25.4 / 72;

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
  // The value's words, split at blanks, tabs and line ends.
  for (size_t start = 0; start < text.size();) {
    start = text.find_first_not_of(" \t\r\n", start);
    if (start == std::string::npos) break;
    const size_t end = std::min(text.find_first_of(" \t\r\n", start), text.size());
    if (keywords.count(text.substr(start, end - start)) != 0) return true;
    start = end;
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

// One entry of a label: the main keyword it goes under, the translation
// text and the value as written, and the whole line they make.
struct LabelEntry {
  std::string main;
  std::string text;
  std::string value;
  std::string line;
};

// Everything a label adds to a PPD whose statements are these: the four
// entries and the constraints.
struct LabelLines {
  std::vector<LabelEntry> entries;
  std::vector<std::string> constraints;
};

LabelLines LinesOf(const std::vector<PpdStatement>& statements, const LabelPageSize& label) {
  const PpdEncoding encoding = EncodingOf(statements);
  const std::string text = EncodeTranslationWithin(NameInEncoding(label.name, encoding), encoding);
  const std::string page_device =
      "\"<</PageSize[" + label.width + " " + label.length + "]/ImagingBBox null>>setpagedevice\"";
  const std::pair<std::string, std::string> values[] = {
      {"PageSize", page_device},
      {"PageRegion", page_device},
      {"ImageableArea",
       "\"" + label.area[0] + " " + label.area[1] + " " + label.area[2] + " " + label.area[3] + "\""},
      {"PaperDimension", "\"" + label.width + " " + label.length + "\""},
  };
  LabelLines result;
  for (const auto& [main, value] : values) {
    result.entries.push_back(
        {main, text, value, "*" + main + " " + label.keyword + "/" + text + ": " + value});
  }
  result.constraints = ConstraintLines(statements, label);
  return result;
}

// Where added lines may go at the latest: before a last statement whose
// quoted value never closes, which would take in whatever follows it.
size_t InsertionLimit(const std::vector<PpdStatement>& statements, size_t line_count) {
  return !statements.empty() && statements.back().unclosed ? statements.back().first : line_count;
}

// The figures of a quoted value ("4.25 8.50 80.79 76.54"); none when the
// value is anything else.
std::vector<double> QuotedFigures(const std::string& value) {
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
  // Blank-separated figures, each wholly a finite number.
  const std::string inner = value.substr(1, value.size() - 2);
  std::vector<double> figures;
  const char* at = inner.c_str();
  for (double figure = 0;;) {
    while (*at == ' ' || *at == '\t') ++at;
    if (*at == '\0') return figures;
    if (!ReadFiniteNumberAt(at, figure) || (*at != '\0' && *at != ' ' && *at != '\t')) return {};
    figures.push_back(figure);
  }
}

// Whether two quoted values hold the same figures but for up to slack.
bool SameFigures(const std::string& shown, const std::string& expected, double slack) {
  const std::vector<double> a = QuotedFigures(shown);
  const std::vector<double> b = QuotedFigures(expected);
  if (a.size() != b.size() || a.empty()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!(std::abs(a[i] - b[i]) <= slack)) return false;
  }
  return true;
}

// Whether the statement is the entry, by its parts: the translation text as
// written and the value on one line, its figures within slack for the
// imageable area.
bool ShowsEntry(const PpdStatement& s, const LabelEntry& entry, double slack) {
  if (s.translation != entry.text || s.end != s.first + 1) return false;
  return entry.main == "ImageableArea" ? SameFigures(s.value, entry.value, slack)
                                       : s.value == entry.value;
}

// Rewrites the value of a "*Default...: value" line, keeping its line ending.
void SetDefaultValue(std::string& line, const std::string& value) {
  const size_t cut = line.find(':') + 1;
  const size_t eol = line.find_last_not_of("\r\n") + 1;
  line = line.substr(0, cut) + " " + value + line.substr(eol);
}

// The removal behind RemoveLabelPageSizes and RemoveLabelPageSizesAndNames:
// names tells whether a default's value names a removed size.
bool RemoveSizes(std::string& ppd, const std::set<std::string>& keywords,
                 const std::string& successor,
                 const std::function<bool(const std::string& value)>& names) {
  if (keywords.empty()) return false;
  const std::vector<std::string> before = SplitLines(ppd);
  std::vector<std::string> lines = WithoutLabels(before, keywords);
  if (lines.size() == before.size()) return false;

  // The successor, else the deleted label's built-in size, else the first
  // size left.
  std::string fallback;
  for (const PpdStatement& s : ReadStatements(lines)) {
    if (s.main != "PageSize" || s.option.empty()) continue;
    if (!successor.empty() && s.option == successor) {
      fallback = s.option;
      break;
    }
    if (fallback.empty() || s.option == kDeletedLabelMediaSize) fallback = s.option;
  }
  if (!fallback.empty()) {
    for (const PpdStatement& s : ReadStatements(lines)) {
      if (IsPpdDefaultKeyword(s.main) && names(s.value)) SetDefaultValue(lines[s.first], fallback);
    }
  }
  ppd = JoinLines(lines);
  return true;
}

// Whole millimetres of a length in points as written, to the hundredth
// first; held within int, where a larger length makes no constraint (0 for
// a figure that does not read, which no geometry of a label gives).
int WholeMillimetres(const std::string& points) {
  const char* at = points.c_str();
  double value = 0;
  if (!ReadFiniteNumberAt(at, value)) return 0;
  const double mm = std::floor(value * kMillimetresPerPoint * 100 + 0.5) / 100;
  constexpr double kBound = 1e6;
  return static_cast<int>(std::max(-kBound, std::min(mm, kBound)));
}

// The geometry in hundredths of a millimetre, when that gives the driver's
// figures alike; else the geometry as it is. A geometry read back from the
// driver's points lies off the one typed by their rounding (up to 0.0035
// mm for a margin), so that its *ImageableArea, whose bottom and top edge
// the driver's lines do not hold, would come out 0.01 points off; to the
// hundredth, it is the one typed, as the kit's figures have at most two
// decimals (the listing, the addition's argument list).
LabelGeometry InHundredths(const LabelGeometry& geometry) {
  auto hundredths = [](double mm) { return std::floor(mm * 100 + 0.5) / 100; };
  LabelGeometry even = geometry;
  for (double* mm : {&even.width_mm, &even.length_mm, &even.top_mm, &even.bottom_mm,
                     &even.left_mm, &even.right_mm}) {
    *mm = hundredths(*mm);
  }
  const bool alike = PaperDimensionFigures(even) == PaperDimensionFigures(geometry) &&
                     ImagingAreaFigures(even) == ImagingAreaFigures(geometry);
  return alike ? even : geometry;
}

}  // namespace

LabelPageSize PageSizeOf(const std::string& keyword, const std::string& name,
                         const LabelGeometry& geometry) {
  const std::array<std::string, 2> dimension = PaperDimensionFigures(geometry);
  LabelPageSize size;
  size.keyword = keyword;
  size.name = name;
  size.width = dimension[0];
  size.length = dimension[1];
  size.area = ImageableAreaFigures(InHundredths(geometry));
  size.length_mm = WholeMillimetres(size.length);
  return size;
}

bool ShowsLabelPageSize(const std::string& ppd, const LabelPageSize& label, double slack) {
  const std::vector<std::string> lines = SplitLines(ppd);
  const std::vector<PpdStatement> statements = ReadStatements(lines);
  const LabelLines expected = LinesOf(statements, label);
  for (const LabelEntry& entry : expected.entries) {
    const auto found = std::find_if(statements.begin(), statements.end(), [&](const PpdStatement& s) {
      return s.main == entry.main && s.option == label.keyword;
    });
    if (found == statements.end() || !ShowsEntry(*found, entry, slack)) return false;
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
  for (const LabelEntry& entry : added.entries) {
    const std::vector<PpdStatement> statements = ReadStatements(lines);
    const size_t at = std::min(EntryInsertionPoint(statements, lines.size(), entry.main),
                               InsertionLimit(statements, lines.size()));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), entry.line + eol);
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
  for (const LabelEntry& entry : expected.entries) {
    if (present.count(entry.line) == 0) return false;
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
  return RemoveSizes(ppd, keywords, successor,
                     [&](const std::string& value) { return keywords.count(value) != 0; });
}

bool RemoveLabelPageSizesAndNames(std::string& ppd, const std::set<std::string>& keywords,
                                  const std::string& successor) {
  const std::vector<NamedSize> removed = NamedSizes(ppd, keywords);
  return RemoveSizes(ppd, keywords, successor, [&](const std::string& value) {
    return NamesAnyOf(value, removed) != nullptr;
  });
}

bool PutLabelPageSize(std::string& ppd, const LabelPageSize& label) {
  // Already there exactly when every line the label gets is there and
  // nothing else names its keyword.
  const std::vector<std::string> lines = SplitLines(ppd);
  const LabelLines expected = LinesOf(ReadStatements(lines), label);
  const size_t own = lines.size() - WithoutLabels(lines, {label.keyword}).size();
  if (own == expected.entries.size() + expected.constraints.size() &&
      HasLabelPageSize(ppd, label)) {
    return false;
  }
  ppd = AddLabelPageSize(ppd, label);
  return true;
}

std::vector<NamedSize> NamedSizes(const std::string& ppd, const std::set<std::string>& keywords) {
  std::map<std::string, NamedSize> sizes;
  for (const PpdStatement& s : ReadStatements(SplitLines(ppd))) {
    if (!IsSizeKeyword(s.main) || keywords.count(s.option) == 0) continue;
    NamedSize& size = sizes[s.option];
    size.keyword = s.option;
    if (s.main != "PaperDimension" || size.has_dimension) continue;
    const std::vector<double> figures = QuotedFigures(s.value);
    if (figures.size() == 2) {
      size.has_dimension = true;
      size.width_pt = figures[0];
      size.length_pt = figures[1];
    }
  }
  std::vector<NamedSize> found;
  for (const auto& entry : sizes) found.push_back(entry.second);
  return found;
}

std::vector<ShownPageSize> ShownPageSizes(const std::string& ppd,
                                          const std::set<std::string>& keywords) {
  const std::vector<PpdStatement> statements = ReadStatements(SplitLines(ppd));
  const PpdEncoding encoding = EncodingOf(statements);
  std::map<std::string, ShownPageSize> sizes;
  // Each keyword's first entry of a kind is the one the server reads.
  std::map<std::string, std::set<std::string>> seen;
  for (const PpdStatement& s : statements) {
    if (!IsSizeKeyword(s.main) || keywords.count(s.option) == 0) continue;
    ShownPageSize& size = sizes[s.option];
    size.keyword = s.option;
    if (!seen[s.option].insert(s.main).second) continue;
    const std::vector<double> figures = QuotedFigures(s.value);
    if (s.main == "PageSize") {
      size.name = NameFromEncoding(DecodeTranslation(s.translation), encoding);
    } else if (s.main == "PaperDimension" && figures.size() == 2) {
      size.has_dimension = true;
      size.width_mm = figures[0] * kMillimetresPerPoint;
      size.length_mm = figures[1] * kMillimetresPerPoint;
    } else if (s.main == "ImageableArea" && figures.size() == 4) {
      size.has_area = true;
      size.left_mm = figures[0] * kMillimetresPerPoint;
      size.bottom_mm = figures[1] * kMillimetresPerPoint;
      // Kept as the far edges until the dimension is known.
      size.right_mm = figures[2] * kMillimetresPerPoint;
      size.top_mm = figures[3] * kMillimetresPerPoint;
    }
  }
  // Hundredths of a millimetre: the points' two decimals hold no more.
  auto hundredths = [](double& mm) { mm = std::round(mm * 100) / 100; };
  std::vector<ShownPageSize> shown;
  for (auto& [keyword, size] : sizes) {
    if (size.has_area && size.has_dimension) {
      size.right_mm = size.width_mm - size.right_mm;
      size.top_mm = size.length_mm - size.top_mm;
    } else {
      size.has_area = false;
      size.top_mm = size.bottom_mm = size.left_mm = size.right_mm = 0;
    }
    for (double* mm : {&size.width_mm, &size.length_mm, &size.top_mm, &size.bottom_mm,
                       &size.left_mm, &size.right_mm}) {
      hundredths(*mm);
    }
    shown.push_back(size);
  }
  return shown;
}

const NamedSize* NamesAnyOf(const std::string& value, const std::vector<NamedSize>& sizes) {
  for (const NamedSize& size : sizes) {
    if (value == size.keyword) return &size;
  }
  for (const NamedSize& size : sizes) {
    if (NamesSize(value, size)) return &size;
  }
  return nullptr;
}

bool IsPpdDefaultKeyword(const std::string& main) {
  return main.compare(0, 7, "Default") == 0 && IsSizeKeyword(main.substr(7));
}

std::string PpdDefault(const std::string& ppd, const std::string& main) {
  for (const PpdStatement& s : ReadStatements(SplitLines(ppd))) {
    if (s.main == main) return s.value;
  }
  return "";
}

bool SetPpdDefault(std::string& ppd, const std::string& main, const std::string& value) {
  std::vector<std::string> lines = SplitLines(ppd);
  const std::vector<PpdStatement> statements = ReadStatements(lines);
  for (const PpdStatement& s : statements) {
    if (s.main != main) continue;
    if (s.value == value && s.end == s.first + 1) return false;
    // A value that ran on over several lines is replaced by the one line.
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(s.first + 1),
                lines.begin() + static_cast<std::ptrdiff_t>(s.end));
    SetDefaultValue(lines[s.first], value);
    ppd = JoinLines(lines);
    return true;
  }
  // None yet: before the first entry of its kind, else at the end.
  const std::string eol = LineEnding(lines);
  if (!lines.empty() && lines.back().back() != '\n') lines.back() += eol;
  const std::string kind = IsPpdDefaultKeyword(main) ? main.substr(7) : "";
  size_t at = InsertionLimit(statements, lines.size());
  for (const PpdStatement& s : statements) {
    if (s.main == kind && !s.option.empty()) {
      at = std::min(at, s.first);
      break;
    }
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), "*" + main + ": " + value + eol);
  ppd = JoinLines(lines);
  return true;
}
