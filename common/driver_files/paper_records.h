// A custom label's identifier and its records in the paper information,
// imaging-area and paper-dimension files: the lines the paper size tool
// writes and the figures read back from them.
#ifndef PAPER_RECORDS_H
#define PAPER_RECORDS_H

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "label_geometry.h"

// "NvL", name length, width (low 8 bits), length (low 12 bits), seconds
// (low 4 bits) and microseconds (low 16 bits) of the clock reading, in
// upper-case hexadecimal: always 15 characters for names of 1 to 99 bytes.
std::string MakeLabelId(const char* label_name, int width, int length, long seconds,
                        long microseconds);

// What the paper information line counts its dots from: the whole
// millimetres the label was asked with and the head's resolution.
struct PaperInfoLabel {
  std::string_view name;
  int32_t width = 0;       // whole millimetres
  int32_t length = 0;      // whole millimetres
  int32_t resolution = 0;  // dots per inch
};

// "<id>/<name>:\t<printable width dots>\t<printable length dots>\n"
std::string PaperInfoLine(const std::string& id, const PaperInfoLabel& label,
                          const LabelGeometry& geometry);
// "<id>:\t<left>\t<top>\t<right edge>\t<far edge>\n" in points
std::string ImagingAreaLine(const std::string& id, const LabelGeometry& geometry);
// "<id>:\t<width>\t<length>\n" in points
std::string PaperDimensionLine(const std::string& id, const LabelGeometry& geometry);

// The figures after "<id>:" of each line of an imaging-area or
// paper-dimension text that begins with a kit-made identifier, the first
// line of each identifier; figures up to the first that does not read.
using GeometryFigures = std::map<std::string, std::vector<double>, std::less<>>;
GeometryFigures ReadGeometryLines(std::string_view text);
// The same for the first line of one identifier; none when there is none.
std::vector<double> GeometryLineFigures(std::string_view text, std::string_view id);

// Millimetres from the figures of the paper-dimension line (width and
// length) and of the imaging-area line (left, top, right edge and far
// edge), in points; false when they are not two and four, or give figures
// no printer takes.
bool GeometryFromFigures(const std::vector<double>& dimension, const std::vector<double>& area,
                         LabelGeometry& geometry);

#endif
