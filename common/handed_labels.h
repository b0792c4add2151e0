// The driver's custom labels as the paper size tool hands them to the
// spooler side on its standard input, for "-list" and "-sync": one line
// each, "<identifier>\t<exact geometry>\t<name>\n" (exact_geometry.h), the
// name last, as it may hold any byte but a line feed.
#ifndef HANDED_LABELS_H
#define HANDED_LABELS_H

#include <string>
#include <vector>

#include "label_geometry.h"

struct HandedLabel {
  std::string id;
  LabelGeometry geometry{};  // its six dimensions
  std::string name;
};

std::string HandedLabelLine(const HandedLabel& label);

// Reads the lines of text. False, with the lines read so far, at the first
// line that is not one of them (an identifier of the wrong shape, a
// geometry that does not read, a missing line feed at the end).
bool ReadHandedLabels(const std::string& text, std::vector<HandedLabel>& labels);

#endif
