// A custom label's identifier and its records in the paper information,
// imaging-area and paper-dimension files.
#ifndef PAPER_RECORDS_H
#define PAPER_RECORDS_H

#include <array>
#include <string>

#include "label_request.h"

// "NvL", name length, width (low 8 bits), length (low 12 bits), seconds
// (low 4 bits) and microseconds (low 16 bits) of the clock reading, in
// upper-case hexadecimal: always 15 characters for names of 1 to 99 bytes.
std::string MakeLabelId(const char* label_name, int width, int length, long seconds,
                        long microseconds);

// "<id>/<name>:\t<printable width dots>\t<printable length dots>\n"
std::string PaperInfoLine(const std::string& id, const LabelRequest& request,
                          const LabelGeometry& geometry);
// "<id>:\t<left>\t<top>\t<right edge>\t<far edge>\n" in points
std::string ImagingAreaLine(const std::string& id, const LabelGeometry& geometry);
// "<id>:\t<width>\t<length>\n" in points
std::string PaperDimensionLine(const std::string& id, const LabelGeometry& geometry);

// The figures of those two lines, in points with two decimals: the spooler's
// page sizes must show exactly what the driver's files hold.
std::array<std::string, 4> ImagingAreaFigures(const LabelGeometry& geometry);
std::array<std::string, 2> PaperDimensionFigures(const LabelGeometry& geometry);
// The same imaging area as a PPD's *ImageableArea reads it: lower-left x
// and y, upper-right x and y from the page's bottom-left corner (left,
// bottom, width less right, length less top), rounded alike.
std::array<std::string, 4> ImageableAreaFigures(const LabelGeometry& geometry);

#endif
