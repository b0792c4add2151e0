#include "driver_labels.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "custom_tape.h"
#include "file_read.h"
#include "install_paths.h"
#include "label_lookup.h"
#include "label_request.h"
#include "function_file.h"
#include "text_lines.h"
#include "number_text.h"
#include "numbers.h"

namespace {

constexpr double kMillimetresPerPoint = 25.4 / 72;
// Where a media record keeps -S: after the command header, at its offset.
constexpr long kMediaTypeByte = 6 + 120;

// Calls each(line) for every line of text, in the pieces the paper size
// tool reads.
template <typename Each>
void EachLine(const std::string& text, Each each) {
  TextLines lines(text, kPaperToolPiece);
  std::string_view piece;
  while (lines.Next(piece)) each(piece);
}

// A driver file's text; one that is not there has none.
Status ReadText(const std::string& path, std::string& text) {
  const Status read = ReadDataFile(path, text);
  const int error = read.system_error();
  if (error == ENOENT || error == ENOTDIR) return Status::Ok();
  return read;
}

// The figures after "<id>:" at at, up to the first that does not read.
std::vector<double> FiguresAt(const char* at) {
  std::vector<double> values;
  for (double value = 0; ReadFiniteNumberAt(at, value);) values.push_back(value);
  return values;
}

// "<id>:" and the figures after it, of the lines of a geometry file.
void ReadFigures(const std::string& text, std::map<std::string, std::vector<double>>& figures) {
  EachLine(text, [&figures](std::string_view line) {
    if (line.size() <= static_cast<size_t>(kLabelIdLength) || line[kLabelIdLength] != ':') return;
    const std::string id(line.substr(0, kLabelIdLength));
    if (!IsLabelIdentifier(id) || figures.count(id) != 0) return;
    figures[id] = FiguresAt(std::string(line.substr(kLabelIdLength + 1)).c_str());
  });
}

// The figures of the first line of text that begins with "<id>:"; none
// when there is no such line.
std::vector<double> FiguresOf(const std::string& text, const std::string& id) {
  const std::string head = id + ":";
  size_t at = text.compare(0, head.size(), head) == 0 ? 0 : text.find("\n" + head);
  if (at == std::string::npos) return {};
  if (at != 0 || text.compare(0, head.size(), head) != 0) ++at;
  const size_t end = text.find('\n', at);
  const std::string line = text.substr(at, end == std::string::npos ? end : end - at);
  return FiguresAt(line.c_str() + head.size());
}

// Millimetres from the figures of the paper-dimension line (width and
// length) and of the imaging-area line (left, top, right edge and far
// edge), in points; false when they are not two and four.
// The most millimetres any figure of a label may have.
constexpr double kMostMillimetres = 1000;

bool GeometryFromFigures(const std::vector<double>& dimension, const std::vector<double>& a,
                         LabelGeometry& g) {
  if (dimension.size() != 2 || a.size() != 4) return false;
  const double width = dimension[0];
  const double length = dimension[1];
  g.width_mm = width * kMillimetresPerPoint;
  g.length_mm = length * kMillimetresPerPoint;
  g.left_mm = a[0] * kMillimetresPerPoint;
  g.top_mm = a[1] * kMillimetresPerPoint;
  g.right_mm = (width - a[2]) * kMillimetresPerPoint;
  g.bottom_mm = (length - a[3]) * kMillimetresPerPoint;
  // Figures no printer takes (1e300, NaN, a margin far below 0) are no
  // geometry: handed to the queue, they would make a PPD no program reads.
  for (const double mm : {g.width_mm, g.length_mm, g.left_mm, g.top_mm, g.right_mm, g.bottom_mm}) {
    if (!(mm >= -0.01 && mm <= kMostMillimetres)) return false;
  }
  return true;
}

int MediaType(const std::string& path) {
  std::string record;
  if (!ReadDataFile(path, record).ok() || record.size() <= static_cast<size_t>(kMediaTypeByte)) {
    return -1;
  }
  return static_cast<unsigned char>(record[kMediaTypeByte]);
}

}  // namespace

void LabelsFromTexts(const std::string& function, const std::string& dimension_text,
                     const std::string& area_text, std::vector<DriverLabel>& labels,
                     std::vector<std::string>* malformed) {
  std::set<std::string> listed;
  for (const EntryLine& line : ReadEntryLines(function)) {
    // The name ends before the line's end: a length that takes in the line
    // feed does not read (the name could not be handed on).
    if (!IsPaperEntry(line.entry) || !HasIdentifierShape(line.entry.id)) {
      if (malformed != nullptr) {
        std::string shown(line.line);
        while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
        malformed->push_back(shown);
      }
      continue;
    }
    DriverLabel label;
    label.id.assign(line.entry.id);
    label.name.assign(line.entry.name);
    if (!listed.insert(label.id).second) continue;
    labels.push_back(label);
  }

  std::map<std::string, std::vector<double>> dimensions;
  std::map<std::string, std::vector<double>> areas;
  ReadFigures(dimension_text, dimensions);
  ReadFigures(area_text, areas);
  for (DriverLabel& label : labels) {
    const auto dimension = dimensions.find(label.id);
    const auto area = areas.find(label.id);
    if (dimension == dimensions.end() || area == areas.end()) continue;
    label.has_geometry = GeometryFromFigures(dimension->second, area->second, label.geometry);
  }
}

bool LabelGeometryInTexts(const std::string& id, const std::string& dimension_text,
                          const std::string& area_text, LabelGeometry& geometry) {
  return GeometryFromFigures(FiguresOf(dimension_text, id), FiguresOf(area_text, id), geometry);
}

int MediaTypeOfRecord(const std::string& model, const std::string& name) {
  return IsRecordName(name) ? MediaType(CustomTapeFilePath(model, name)) : -1;
}

Status ReadDriverLabels(const std::string& model, std::vector<DriverLabel>& labels,
                        std::vector<std::string>* malformed) {
  std::string function, dimension, area;
  Status status = ReadText(FunctionFilePath(model), function);
  if (status.ok()) status = ReadText(PaperDimensionFilePath(model), dimension);
  if (status.ok()) status = ReadText(ImagingAreaFilePath(model), area);
  if (!status.ok()) return status;
  LabelsFromTexts(function, dimension, area, labels, malformed);
  for (DriverLabel& label : labels) label.media_type = MediaTypeOfRecord(model, label.name);
  return Status::Ok();
}

std::string MillimetreText(double mm) {
  std::string text = FixedText(mm, 2);
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}
