/*
 * Turns labels into tab-separated lines and reads them back, so that writer and reader share one
 * format. Both label readers go through ReadLines and differ only in whether they pass it a set
 * for kept identifiers. SplitLabelLine cuts up label lines and queue-only lines alike and checks
 * the identifier; the geometry text is read after that. The readers append to the caller's
 * containers without clearing them.
 */
#include "handed_labels.h"

#include "custom_tape.h"
#include "exact_geometry.h"

namespace {

const char kKeepWord[] = "keep\t";
const char kOnlyWord[] = "only\t";
const char kNoGeometry[] = "-";

// "<identifier>\t<geometry>\t<name>": the name last, as it may hold tabs.
bool SplitLabelLine(const std::string& line, std::string& id, std::string& geometry,
                    std::string& name) {
  // Without a first tab, second becomes npos too, so one test covers either tab missing. The name
  // is all that follows the second tab, further tabs included.
  const size_t first = line.find('\t');
  const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
  if (second == std::string::npos) return false;
  id = line.substr(0, first);
  geometry = line.substr(first + 1, second - first - 1);
  name = line.substr(second + 1);
  return IsLabelIdentifier(id);
}

bool ReadLabelLine(const std::string& line, HandedLabel& label) {
  std::string geometry;
  return SplitLabelLine(line, label.id, geometry, label.name) &&
         ReadExactGeometry(geometry.c_str(), label.geometry);
}

// Reads the lines; kept is nullptr where no "keep" line may stand.
bool ReadLines(const std::string& text, std::vector<HandedLabel>& labels,
               std::set<std::string>* kept) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    // Text cut off in its last line is refused, while empty text succeeds with no labels.
    if (end == std::string::npos) return false;
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    // sizeof counts the terminating null, hence the less one.
    if (kept != nullptr && line.compare(0, sizeof kKeepWord - 1, kKeepWord) == 0) {
      const std::string id = line.substr(sizeof kKeepWord - 1);
      if (!IsLabelIdentifier(id)) return false;
      kept->insert(id);
      continue;
    }
    HandedLabel label;
    if (!ReadLabelLine(line, label)) return false;
    labels.push_back(label);
  }
  return true;
}

}  // namespace

std::vector<std::string> TabFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    // With no tab left, npos as the length takes the rest: "a\t" gives "a" and an empty field.
    fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

std::string HandedLabelLine(const HandedLabel& label) {
  return label.id + "\t" + ExactGeometryText(label.geometry) + "\t" + label.name + "\n";
}

std::string KeptLabelLine(const std::string& id) { return kKeepWord + id + "\n"; }

bool ReadHandedLabels(const std::string& text, std::vector<HandedLabel>& labels) {
  return ReadLines(text, labels, nullptr);
}

bool ReadHandedAndKeptLabels(const std::string& text, std::vector<HandedLabel>& labels,
                             std::set<std::string>& kept) {
  return ReadLines(text, labels, &kept);
}

std::string QueueOnlyLine(const QueueOnlySize& size) {
  return kOnlyWord + size.id + "\t" +
         (size.has_geometry ? ExactGeometryText(size.geometry) : kNoGeometry) + "\t" + size.name +
         "\n";
}

bool ReadQueueOnlyLine(const std::string& line, QueueOnlySize& size) {
  if (line.compare(0, sizeof kOnlyWord - 1, kOnlyWord) != 0) return false;
  std::string geometry;
  if (!SplitLabelLine(line.substr(sizeof kOnlyWord - 1), size.id, geometry, size.name)) {
    return false;
  }
  // A "-" leaves size.geometry as it was, so has_geometry must be checked before the geometry is
  // used.
  size.has_geometry = geometry != kNoGeometry;
  return !size.has_geometry || ReadExactGeometry(geometry.c_str(), size.geometry);
}
