/*
 * Builds the text lines that identify and describe a custom label, and turns such lines back into
 * a geometry. MakeLabelId gives the identifier that the three line builders expect at the front of
 * their lines. On the way back, ReadGeometryLines gathers the figures of a whole text by
 * identifier, GeometryLineFigures looks up those of one, and GeometryFromFigures joins a dimension
 * line's figures with an imaging-area line's. Nothing is kept between calls.
 */
#include "paper_records.h"

#include <cstring>

#include "label_entry.h"
#include "number_text.h"
#include "numbers.h"
#include "text_lines.h"

namespace {

// An inch is 25.4 mm: 50 mm at 300 dots per inch comes to 590.55 before the truncation.
int32_t Dots(double mm, int32_t resolution) { return TruncateToInt32(mm / 25.4 * resolution); }

}  // namespace

std::string MakeLabelId(const char* label_name, int width, int length, long seconds,
                        long microseconds) {
  // The masks keep each field to its number of digits, so high bits are lost: a width of 300
  // (0x12C) enters as 2C. The name's length alone is not masked.
  return "NvL" + HexText(static_cast<uint32_t>(std::strlen(label_name)), 2) +
         HexText(static_cast<unsigned>(width) & 0xFFu, 2) +
         HexText(static_cast<unsigned>(length) & 0xFFFu, 3) +
         HexText(static_cast<unsigned>(seconds) & 0xFu, 1) +
         HexText(static_cast<unsigned>(microseconds) & 0xFFFFu, 4);
}

std::string PaperInfoLine(const std::string& id, const PaperInfoLabel& label,
                          const LabelGeometry& geometry) {
  return id + "/" + std::string(label.name) + ":\t" +
         IntegerText(Dots(label.width - (geometry.left_mm + geometry.right_mm), label.resolution)) +
         "\t" +
         IntegerText(Dots(label.length - (geometry.top_mm + geometry.bottom_mm), label.resolution)) +
         "\n";
}

std::string ImagingAreaLine(const std::string& id, const LabelGeometry& geometry) {
  std::string line = id + ":";
  for (const std::string& figure : ImagingAreaFigures(geometry)) line += "\t" + figure;
  return line + "\n";
}

std::string PaperDimensionLine(const std::string& id, const LabelGeometry& geometry) {
  std::string line = id + ":";
  for (const std::string& figure : PaperDimensionFigures(geometry)) line += "\t" + figure;
  return line + "\n";
}

namespace {

constexpr double kMillimetresPerPoint = 25.4 / 72;
// The most millimetres any figure of a label may have.
constexpr double kMostMillimetres = 1000;

// The figures at at, up to the first that does not read.
std::vector<double> FiguresAt(const std::string& text) {
  std::vector<double> values;
  const char* at = text.c_str();
  // Ends only because each successful read moves at past the number it took.
  for (double value = 0; ReadFiniteNumberAt(at, value);) values.push_back(value);
  return values;
}

}  // namespace

GeometryFigures ReadGeometryLines(std::string_view text) {
  GeometryFigures figures;
  TextLines lines(text, kPaperToolPiece);
  std::string_view line;
  while (lines.Next(line)) {
    // The size is tested first, so that the index of the colon lies within the line.
    if (line.size() <= static_cast<size_t>(kEntryIdLength) || line[kEntryIdLength] != ':') continue;
    const std::string_view id = line.substr(0, kEntryIdLength);
    // The first line keeps its identifier even when none of its figures read; a later one does not
    // fill it in.
    if (!HasIdentifierShape(id) || figures.count(id) != 0) continue;
    figures.emplace(std::string(id), FiguresAt(std::string(line.substr(kEntryIdLength + 1))));
  }
  return figures;
}

std::vector<double> GeometryLineFigures(std::string_view text, std::string_view id) {
  std::string head(id);
  head += ':';
  size_t at = text.substr(0, head.size()) == head ? 0 : text.find("\n" + head);
  if (at == std::string_view::npos) return {};
  // The search finds the line feed before the line, so one step leads to the identifier. Position
  // 0 is ambiguous: a text that opens with an empty line also gives 0 and still needs the step.
  if (at != 0 || text.substr(0, head.size()) != head) ++at;
  const size_t end = text.find('\n', at);
  const std::string_view line = text.substr(at, end == std::string_view::npos ? end : end - at);
  return FiguresAt(std::string(line.substr(head.size())));
}

bool GeometryFromFigures(const std::vector<double>& dimension, const std::vector<double>& a,
                         LabelGeometry& g) {
  // Past this test g is written even when the result is false, so a caller must not use it then.
  // Only the six millimetre fields are set.
  if (dimension.size() != 2 || a.size() != 4) return false;
  const double width = dimension[0];
  const double length = dimension[1];
  g.width_mm = width * kMillimetresPerPoint;
  g.length_mm = length * kMillimetresPerPoint;
  g.left_mm = a[0] * kMillimetresPerPoint;
  g.top_mm = a[1] * kMillimetresPerPoint;
  // The file holds edges, not margins: a width of 288 points with the right edge at 282 leaves 6
  // points, about 2.12 mm.
  g.right_mm = (width - a[2]) * kMillimetresPerPoint;
  g.bottom_mm = (length - a[3]) * kMillimetresPerPoint;
  // Figures no printer takes (1e300, NaN, a margin far below 0) are no
  // geometry: handed to the queue, they would make a PPD no program reads.
  for (const double mm : {g.width_mm, g.length_mm, g.left_mm, g.top_mm, g.right_mm, g.bottom_mm}) {
    // Written as a negated range because NaN fails both comparisons; the -0.01 lets through a
    // margin that rounding took just below 0.
    if (!(mm >= -0.01 && mm <= kMostMillimetres)) return false;
  }
  return true;
}
