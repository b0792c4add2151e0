// The driver's custom labels as the paper size tool hands them to the
// spooler side on its standard input, for "-list", "-sync" and "-state":
// one line each, "<identifier>\t<exact geometry>\t<name>\n"
// (exact_geometry.h), the name last, as it may hold any byte but a line
// feed. The input of "-sync" may also hold "keep\t<identifier>\n" lines:
// labels another installed model's function file knows, which share the
// queue and must stay in it.
#ifndef HANDED_LABELS_H
#define HANDED_LABELS_H

#include <set>
#include <string>
#include <vector>

#include "label_geometry.h"

struct HandedLabel {
  std::string id;
  LabelGeometry geometry{};  // its six dimensions
  std::string name;
};

std::string HandedLabelLine(const HandedLabel& label);

// The tab-separated fields of a line of these formats (the labels, the
// request and the answer about a queue): at least one, empty ones kept.
std::vector<std::string> TabFields(const std::string& line);
std::string KeptLabelLine(const std::string& id);

// Reads the lines of text. False, with the lines read so far, at the first
// line that is not one of them (an identifier of the wrong shape, a
// geometry that does not read, a missing line feed at the end).
bool ReadHandedLabels(const std::string& text, std::vector<HandedLabel>& labels);

// The same, with "keep" lines among them (their identifiers go to kept).
bool ReadHandedAndKeptLabels(const std::string& text, std::vector<HandedLabel>& labels,
                             std::set<std::string>& kept);

// The spooler side's answer to "-list": a line per handed label, "yes" or
// "no", then a line per custom page size only the queue has (no label handed
// or kept has its identifier):
// "only\t<identifier>\t<exact geometry, or - when the PPD gives none>\t<name>\n".
struct QueueOnlySize {
  std::string id;
  bool has_geometry = false;
  LabelGeometry geometry{};  // its six dimensions
  std::string name;
};

std::string QueueOnlyLine(const QueueOnlySize& size);

// Reads one such line, without its line feed. False for any other line.
bool ReadQueueOnlyLine(const std::string& line, QueueOnlySize& size);

#endif
