// A custom label's identifier and its records in the paper information,
// imaging-area and paper-dimension files.
#ifndef PAPER_RECORDS_H
#define PAPER_RECORDS_H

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

#endif
