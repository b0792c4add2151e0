// The label's geometry handed to the spooler-side program exactly, in the
// environment variable kExactGeometryVariable (sibling_environment.h).
#ifndef EXACT_GEOMETRY_H
#define EXACT_GEOMETRY_H

#include <string>

#include "label_geometry.h"
#include "sibling_environment.h"

// "width length top bottom left right", each the shortest decimal text that
// reads back to the same double.
std::string ExactGeometryText(const LabelGeometry& geometry);

// Reads such a text into the geometry's six dimensions. False, and the
// geometry unchanged, when the text is not exactly six finite numbers.
bool ReadExactGeometry(const char* text, LabelGeometry& geometry);

#endif
