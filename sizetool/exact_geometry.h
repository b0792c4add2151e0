// The label's geometry handed to the spooler-side program exactly. Its
// argument list carries the width and the length as whole millimetres and
// the margins with two decimals, which is too coarse for the page sizes to
// show the very figures of the driver's files; the environment variable
// NV_LABEL_GEOMETRY carries the millimetres in full.
#ifndef EXACT_GEOMETRY_H
#define EXACT_GEOMETRY_H

#include <string>

#include "label_request.h"

inline constexpr char kExactGeometryVariable[] = "NV_LABEL_GEOMETRY";

// "width length top bottom left right", each the shortest decimal text that
// reads back to the same double.
std::string ExactGeometryText(const LabelGeometry& geometry);

// Reads such a text into the geometry's six dimensions. False, and the
// geometry unchanged, when the text is not exactly six finite numbers.
bool ReadExactGeometry(const char* text, LabelGeometry& geometry);

#endif
