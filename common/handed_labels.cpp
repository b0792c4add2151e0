#include "handed_labels.h"

#include "custom_tape.h"
#include "exact_geometry.h"

std::string HandedLabelLine(const HandedLabel& label) {
  return label.id + "\t" + ExactGeometryText(label.geometry) + "\t" + label.name + "\n";
}

bool ReadHandedLabels(const std::string& text, std::vector<HandedLabel>& labels) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) return false;
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t first = line.find('\t');
    const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
    if (second == std::string::npos) return false;
    HandedLabel label;
    label.id = line.substr(0, first);
    label.name = line.substr(second + 1);
    const std::string geometry = line.substr(first + 1, second - first - 1);
    if (!IsLabelIdentifier(label.id) || !ReadExactGeometry(geometry.c_str(), label.geometry)) {
      return false;
    }
    labels.push_back(label);
  }
  return true;
}
