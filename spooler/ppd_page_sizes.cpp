#include "ppd_page_sizes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <list>
#include <optional>
#include <unordered_map>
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

// The kind's place in kSizeKeywords; -1 for any other main keyword.
long SizeKind(const std::string& main) {
  const auto* found = std::find(std::begin(kSizeKeywords), std::end(kSizeKeywords), main);
  return found != std::end(kSizeKeywords) ? found - std::begin(kSizeKeywords) : -1;
}

bool IsSizeKeyword(const std::string& main) { return SizeKind(main) >= 0; }

bool IsConstraint(const std::string& main) {
  return main == "UIConstraints" || main == "cupsUIConstraints";
}

PpdEncoding EncodingOf(const std::vector<PpdStatement>& statements) {
  for (const PpdStatement& s : statements) {
    if (s.main == "LanguageEncoding") return EncodingNamed(s.value);
  }
  return EncodingNamed("");
}

// The words of the statement's value (all its lines), split at blanks, tabs
// and line ends, quotes taken as blanks: the choices a constraint ties
// together.
std::vector<std::string> ValueWords(const std::vector<std::string>& lines, const PpdStatement& s) {
  std::string text = lines[s.first].substr(lines[s.first].find(':') + 1);
  for (size_t i = s.first + 1; i < s.end; ++i) text += lines[i];
  for (char& c : text) {
    if (c == '"') c = ' ';
  }
  std::vector<std::string> words;
  for (size_t start = 0; start < text.size();) {
    start = text.find_first_not_of(" \t\r\n", start);
    if (start == std::string::npos) break;
    const size_t end = std::min(text.find_first_of(" \t\r\n", start), text.size());
    words.push_back(text.substr(start, end - start));
    start = end;
  }
  return words;
}

// Whether the statement's value names one of the keywords as one of its
// words.
bool ValueNames(const std::vector<std::string>& lines, const PpdStatement& s,
                const std::set<std::string>& keywords) {
  for (const std::string& word : ValueWords(lines, s)) {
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
std::vector<std::string> ConstraintLines(const std::set<std::string>& choices,
                                         const LabelPageSize& label) {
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

// The four entries, in kSizeKeywords' order, with the name in the encoding.
std::vector<LabelEntry> EntriesOf(PpdEncoding encoding, const LabelPageSize& label) {
  const std::string text = EncodeTranslationWithin(NameInEncoding(label.name, encoding), encoding);
  const std::string page_device =
      "\"<</PageSize[" + label.width + " " + label.length + "]/ImagingBBox null>>setpagedevice\"";
  const std::string values[] = {
      page_device,
      page_device,
      "\"" + label.area[0] + " " + label.area[1] + " " + label.area[2] + " " + label.area[3] + "\"",
      "\"" + label.width + " " + label.length + "\"",
  };
  std::vector<LabelEntry> entries;
  for (size_t kind = 0; kind < std::size(kSizeKeywords); ++kind) {
    const std::string main = kSizeKeywords[kind];
    entries.push_back({main, text, values[kind],
                       "*" + main + " " + label.keyword + "/" + text + ": " + values[kind]});
  }
  return entries;
}

LabelLines LinesOf(const std::vector<PpdStatement>& statements, const LabelPageSize& label) {
  LabelLines result;
  result.entries = EntriesOf(EncodingOf(statements), label);
  result.constraints = ConstraintLines(MarginChoices(statements), label);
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

PpdSizeIndex::PpdSizeIndex(const std::string& ppd)
    : statements_(ReadStatements(SplitLines(ppd))), encoding_(EncodingOf(statements_)) {
  for (size_t i = 0; i < statements_.size(); ++i) {
    const PpdStatement& s = statements_[i];
    const long kind = SizeKind(s.main);
    if (kind < 0 || s.option.empty()) continue;
    auto [at, added] = first_.try_emplace(s.option);
    if (added) at->second.fill(-1);
    long& first = at->second[static_cast<size_t>(kind)];
    if (first < 0) first = static_cast<long>(i);
    if (IsLabelIdentifier(s.option)) label_keywords_.insert(s.option);
  }
}

bool PpdSizeIndex::Shows(const LabelPageSize& label, double slack) const {
  const auto found = first_.find(label.keyword);
  if (found == first_.end()) return false;
  const std::vector<LabelEntry> entries = EntriesOf(encoding_, label);
  for (size_t kind = 0; kind < entries.size(); ++kind) {
    const long at = found->second[kind];
    if (at < 0 || !ShowsEntry(statements_[static_cast<size_t>(at)], entries[kind], slack)) {
      return false;
    }
  }
  return true;
}

bool ShowsLabelPageSize(const std::string& ppd, const LabelPageSize& label, double slack) {
  return PpdSizeIndex(ppd).Shows(label, slack);
}

std::set<std::string> LabelKeywords(const std::string& ppd) {
  return PpdSizeIndex(ppd).label_keywords();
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

namespace {

// The text of AddLabelPageSizes, built as AddLabelPageSize would build it
// label by label, but on the statements read once: lines are inserted into
// the gaps between the PPD's own statements (gap g lies before statement
// g, gap S after the last), and each rule of where an entry goes becomes
// the front or the back of one gap, or the place after an added line. A
// label's removal of what its keyword had only marks the PPD's statements
// and takes out the lines an earlier label of that keyword added.
class PageSizeAdder {
 public:
  explicit PageSizeAdder(const std::string& ppd)
      : lines_(SplitLines(ppd)),
        statements_(ReadStatements(lines_)),
        deleted_(statements_.size(), false),
        gaps_(statements_.size() + 1),
        eol_(LineEnding(lines_)) {
    const size_t count = statements_.size();
    // The first *CloseUI of each kind's choices and its last default.
    close_ui_.fill(kNone);
    after_default_.fill(kNone);
    for (size_t i = 0; i < count; ++i) {
      const PpdStatement& s = statements_[i];
      const long kind = SizeKind(s.main);
      if (kind >= 0 && !s.option.empty()) kind_entries_[static_cast<size_t>(kind)].push_back(i);
      if (IsConstraint(s.main)) constraints_.push_back(i);
      if (s.main == "CloseUI" && s.value == "*NvMargin") after_margin_ = i;
      for (size_t k = 0; k < std::size(kSizeKeywords); ++k) {
        if (s.main == "CloseUI" && close_ui_[k] == kNone && s.value == std::string("*") + kSizeKeywords[k]) {
          close_ui_[k] = i;
        }
        if (s.main == std::string("Default") + kSizeKeywords[k]) after_default_[k] = i;
      }
    }
    for (size_t k = 0; k < kind_entries_.size(); ++k) kind_tail_[k] = kind_entries_[k].size();
    constraint_tail_ = constraints_.size();
    limit_ = !statements_.empty() && statements_.back().unclosed ? count - 1 : kNone;
    choices_ = MarginChoices(statements_);
    encoding_ = EncodingOf(statements_);
  }

  std::string Add(const std::vector<LabelPageSize>& labels) {
    if (labels.empty()) return JoinLines(lines_);
    std::set<std::string> keywords;
    for (const LabelPageSize& label : labels) keywords.insert(label.keyword);
    FindOwnedStatements(keywords);
    for (const LabelPageSize& label : labels) {
      Delete(label.keyword);
      Insert(label);
    }
    return Text();
  }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  using Gap = std::list<std::string>;
  // A place for a line: in a gap, before the line at the iterator.
  struct Place {
    size_t gap;
    Gap::iterator before;
  };
  // An added line: in a gap, at the iterator, unless a later label of its
  // keyword took it out again.
  struct Added {
    size_t gap;
    Gap::iterator line;
    bool erased = false;
    Place after() const { return {gap, std::next(line)}; }
  };

  // Each keyword's own statements: its size entries and the constraints
  // that name it.
  void FindOwnedStatements(const std::set<std::string>& keywords) {
    for (size_t i = 0; i < statements_.size(); ++i) {
      const PpdStatement& s = statements_[i];
      if (IsSizeKeyword(s.main)) {
        if (keywords.count(s.option) != 0) owned_[s.option].push_back(i);
      } else if (IsConstraint(s.main)) {
        for (const std::string& word : ValueWords(lines_, s)) {
          if (keywords.count(word) != 0) owned_[word].push_back(i);
        }
      }
    }
  }

  // Takes out the keyword's statements of the PPD and the lines added for
  // it before.
  void Delete(const std::string& keyword) {
    const auto found = owned_.find(keyword);
    if (found != owned_.end()) {
      for (size_t i : found->second) deleted_[i] = true;
      owned_.erase(found);
    }
    const auto lines = added_by_keyword_.find(keyword);
    if (lines == added_by_keyword_.end()) return;
    for (size_t i : lines->second) {
      Added& line = added_[i];
      gaps_[line.gap].erase(line.line);
      line.erased = true;
    }
    added_by_keyword_.erase(lines);
  }

  // The place after the last line added of those listed that is still
  // there; none when there is none.
  std::optional<Place> AfterLastAdded(std::vector<size_t>& added) {
    while (!added.empty() && added_[added.back()].erased) added.pop_back();
    if (added.empty()) return std::nullopt;
    return added_[added.back()].after();
  }

  Place Front(size_t gap) { return {gap, gaps_[gap].begin()}; }
  Place Back(size_t gap) { return {gap, gaps_[gap].end()}; }
  bool Limited() const { return limit_ != kNone && !deleted_[limit_]; }

  // After statement i: the front of the gap that follows it, or before the
  // last statement when that one's quoted value never closes.
  Place After(size_t i) {
    if (Limited() && i + 1 > limit_) return Back(limit_);
    return Front(i + 1);
  }
  Place End() { return Limited() ? Back(limit_) : Back(statements_.size()); }
  // Whether the last statement, one that never closes, is still there and
  // the last of those listed.
  bool LimitIs(const std::vector<size_t>& statements) const {
    return Limited() && !statements.empty() && statements.back() == limit_;
  }

  // The last of the PPD's own statements listed that is still there.
  size_t LastLeft(const std::vector<size_t>& statements, size_t& tail) const {
    while (tail > 0 && deleted_[statements[tail - 1]]) --tail;
    return tail > 0 ? statements[tail - 1] : kNone;
  }

  // Adds the line for the keyword at the place; returns the place after it.
  Place Put(Place place, const std::string& line, const std::string& keyword,
            std::vector<size_t>& of_kind) {
    added_.push_back({place.gap, gaps_[place.gap].insert(place.before, line + eol_)});
    of_kind.push_back(added_.size() - 1);
    added_by_keyword_[keyword].push_back(added_.size() - 1);
    return added_.back().after();
  }

  void Insert(const LabelPageSize& label) {
    const std::vector<LabelEntry> entries = EntriesOf(encoding_, label);
    for (size_t k = 0; k < entries.size(); ++k) {
      // After the last entry of the kind; else before the *CloseUI of its
      // choices; else after its default; else at the end.
      // Added lines go before a last statement that never closes: when
      // that is an entry of the kind, it stays the last one.
      Place at;
      if (LimitIs(kind_entries_[k])) {
        at = Back(limit_);
      } else if (const std::optional<Place> after = AfterLastAdded(added_of_kind_[k])) {
        at = *after;
      } else if (const size_t last = LastLeft(kind_entries_[k], kind_tail_[k]); last != kNone) {
        at = After(last);
      } else if (close_ui_[k] != kNone) {
        at = Back(close_ui_[k]);
      } else if (after_default_[k] != kNone) {
        at = After(after_default_[k]);
      } else {
        at = End();
      }
      Put(at, entries[k].line, label.keyword, added_of_kind_[k]);
    }
    const std::vector<std::string> constraints = ConstraintLines(choices_, label);
    if (constraints.empty()) return;
    // After the last constraint; else after the margin option; else at the
    // end.
    Place at;
    if (LimitIs(constraints_)) {
      at = Back(limit_);
    } else if (const std::optional<Place> after = AfterLastAdded(added_constraints_)) {
      at = *after;
    } else if (const size_t last = LastLeft(constraints_, constraint_tail_); last != kNone) {
      at = After(last);
    } else if (after_margin_ != kNone) {
      at = After(after_margin_);
    } else {
      at = End();
    }
    for (const std::string& line : constraints) {
      at = Put(at, line, label.keyword, added_constraints_);
    }
  }

  std::string Text() {
    // A last line without its line ending must not run into an added line.
    if (!statements_.empty() && !deleted_.back()) {
      std::string& line = lines_.back();
      if (line.back() != '\n') line += eol_;
    }
    std::string text;
    for (size_t g = 0; g <= statements_.size(); ++g) {
      for (const std::string& line : gaps_[g]) text += line;
      if (g == statements_.size() || deleted_[g]) continue;
      for (size_t i = statements_[g].first; i < statements_[g].end; ++i) text += lines_[i];
    }
    return text;
  }

  std::vector<std::string> lines_;
  std::vector<PpdStatement> statements_;
  std::vector<bool> deleted_;
  std::vector<Gap> gaps_;
  std::string eol_;
  PpdEncoding encoding_ = PpdEncoding{};
  std::set<std::string> choices_;
  std::unordered_map<std::string, std::vector<size_t>> owned_;
  // The PPD's own entries of each kind and constraints, in order, each with
  // how many of them may still be there.
  std::array<std::vector<size_t>, 4> kind_entries_;
  std::array<size_t, 4> kind_tail_{};
  std::vector<size_t> constraints_;
  size_t constraint_tail_ = 0;
  std::array<size_t, 4> close_ui_{};
  std::array<size_t, 4> after_default_{};
  size_t after_margin_ = kNone;
  size_t limit_ = kNone;
  // Every line added, in turn; those of each kind and the constraints, and
  // those of each keyword, by their place in it.
  std::vector<Added> added_;
  std::array<std::vector<size_t>, 4> added_of_kind_;
  std::vector<size_t> added_constraints_;
  std::unordered_map<std::string, std::vector<size_t>> added_by_keyword_;
};

}  // namespace

std::string AddLabelPageSizes(const std::string& ppd, const std::vector<LabelPageSize>& labels) {
  return PageSizeAdder(ppd).Add(labels);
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
  const std::vector<NamedSize> sizes = PageSizesInOrder(ppd);
  return RemoveSizes(ppd, keywords, successor, [&](const std::string& value) {
    return SelectsAnyOf(value, sizes, keywords);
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

std::vector<NamedSize> PageSizesInOrder(const std::string& ppd) {
  std::vector<NamedSize> sizes;
  std::map<std::string, size_t> at;
  std::map<std::string, std::pair<double, double>> dimensions;
  for (const PpdStatement& s : ReadStatements(SplitLines(ppd))) {
    if (s.option.empty()) continue;
    if (s.main == "PageSize" && at.emplace(s.option, sizes.size()).second) {
      sizes.push_back({s.option});
    } else if (s.main == "PaperDimension" && dimensions.count(s.option) == 0) {
      const std::vector<double> figures = QuotedFigures(s.value);
      if (figures.size() == 2) dimensions[s.option] = {figures[0], figures[1]};
    }
  }
  for (NamedSize& size : sizes) {
    const auto found = dimensions.find(size.keyword);
    if (found == dimensions.end()) continue;
    size.has_dimension = true;
    size.width_pt = found->second.first;
    size.length_pt = found->second.second;
  }
  return sizes;
}

bool SelectsAnyOf(const std::string& value, const std::vector<NamedSize>& sizes,
                  const std::set<std::string>& keywords) {
  if (keywords.count(value) != 0) return true;
  const NamedSize* selected = NamesAnyOf(value, sizes);
  return selected != nullptr && keywords.count(selected->keyword) != 0;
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
