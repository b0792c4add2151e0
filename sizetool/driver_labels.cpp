/*
 * Builds the list of custom labels by joining the driver's text files. The function file's entries
 * decide which labels there are and their order; the dimension and area texts add geometry by
 * identifier, and the media record adds the type by name. ReadDriverLabels reads the files and
 * leaves the parsing to LabelsFromTexts, which also works on texts a caller already holds.
 */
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
#include "media_record.h"
#include "paper_records.h"
#include "number_text.h"
#include "numbers.h"

namespace {

// A driver file's text; one that is not there has none.
Status ReadText(const std::string& path, std::string& text) {
  const Status read = ReadDataFile(path, text);
  const int error = read.system_error();
  // Absence becomes success, so the caller goes on with no lines from this file; other errors are
  // passed on.
  if (error == ENOENT || error == ENOTDIR) return Status::Ok();
  return read;
}

// A record that cannot be read gives -1 just as a missing one does, so it never fails the whole
// listing.
int MediaType(const std::string& path) {
  std::string record;
  if (!ReadDataFile(path, record).ok()) return -1;
  return MediaTypeOfRecord(record);
}

}  // namespace

// Appends to labels without clearing it, and the geometry pass below goes over whatever the vector
// already held, so callers should pass an empty one.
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
    // The first entry with an identifier wins; later ones are dropped without being reported as
    // malformed.
    if (!listed.insert(label.id).second) continue;
    labels.push_back(label);
  }

  // Both texts are read once into lookups by identifier, so a label costs two finds and not two
  // scans.
  const GeometryFigures dimensions = ReadGeometryLines(dimension_text);
  const GeometryFigures areas = ReadGeometryLines(area_text);
  for (DriverLabel& label : labels) {
    const auto dimension = dimensions.find(label.id);
    const auto area = areas.find(label.id);
    if (dimension == dimensions.end() || area == areas.end()) continue;
    label.has_geometry = GeometryFromFigures(dimension->second, area->second, label.geometry);
  }
}

bool LabelGeometryInTexts(const std::string& id, const std::string& dimension_text,
                          const std::string& area_text, LabelGeometry& geometry) {
  return GeometryFromFigures(GeometryLineFigures(dimension_text, id),
                             GeometryLineFigures(area_text, id), geometry);
}

int MediaTypeOfRecord(const std::string& model, const std::string& name) {
  // The name becomes part of a path, so it must pass IsRecordName before the path is built.
  return IsRecordName(name) ? MediaType(CustomTapeFilePath(model, name)) : -1;
}

Status ReadDriverLabels(const std::string& model, std::vector<DriverLabel>& labels,
                        std::vector<std::string>* malformed) {
  std::string function, dimension, area;
  Status status = ReadText(FunctionFilePath(model), function);
  if (status.ok()) status = ReadText(PaperDimensionFilePath(model), dimension);
  if (status.ok()) status = ReadText(ImagingAreaFilePath(model), area);
  // Returning here leaves labels and malformed untouched when any of the three files fails.
  if (!status.ok()) return status;
  LabelsFromTexts(function, dimension, area, labels, malformed);
  for (DriverLabel& label : labels) label.media_type = MediaTypeOfRecord(model, label.name);
  return Status::Ok();
}

std::string MillimetreText(double mm) {
  std::string text = FixedText(mm, 2);
  // Zeros go only after a decimal point, or 100 would shrink to 1. 62.00 becomes "62." and then
  // "62"; 30.50 becomes "30.5".
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  // A tiny negative such as -0.001 rounds to -0.00 and is trimmed to "-0".
  if (text == "-0") text = "0";
  return text;
}
