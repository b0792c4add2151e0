#include "driver_labels.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "custom_tape.h"
#include "install_paths.h"
#include "label_lookup.h"
#include "label_request.h"
#include "line_reader.h"
#include "number_text.h"

namespace {

constexpr double kMillimetresPerPoint = 25.4 / 72;
// Where a media record keeps -S: after the command header, at its offset.
constexpr long kMediaTypeByte = 6 + 120;

Status FileError(const std::string& path, int error) {
  return Status::SystemError(Status::Operation::kAccessFile, path, error);
}

// Calls each(line, length) for every line of the file; a file that is not
// there has none.
template <typename Each>
Status EachLine(const std::string& path, Each each) {
  FILE* fp = std::fopen(path.c_str(), "r");
  if (fp == nullptr) {
    const int error = errno;
    return error == ENOENT || error == ENOTDIR ? Status::Ok() : FileError(path, error);
  }
  LineReader reader(fp, kPaperTextSize - 1);
  const char* line;
  int count;
  while ((count = reader.Next(&line)) > 0) each(line, count);
  const int error = reader.error();
  std::fclose(fp);
  return error != 0 ? FileError(path, error) : Status::Ok();
}

// "<id>:" and the figures after it, of the lines of a geometry file.
Status ReadFigures(const std::string& path, std::map<std::string, std::vector<double>>& figures) {
  return EachLine(path, [&figures](const char* line, int length) {
    if (length <= kLabelIdLength || line[kLabelIdLength] != ':') return;
    const std::string id(line, kLabelIdLength);
    if (!IsLabelIdentifier(id) || figures.count(id) != 0) return;
    std::vector<double> values;
    const char* at = line + kLabelIdLength + 1;
    for (;;) {
      char* end = nullptr;
      const double value = std::strtod(at, &end);
      if (end == at || !std::isfinite(value)) break;
      values.push_back(value);
      at = end;
    }
    figures[id] = values;
  });
}

int MediaType(const std::string& path) {
  FILE* fp = std::fopen(path.c_str(), "rb");
  if (fp == nullptr) return -1;
  int type = -1;
  if (std::fseek(fp, kMediaTypeByte, SEEK_SET) == 0) {
    const int byte = std::fgetc(fp);
    if (byte != EOF) type = byte;
  }
  std::fclose(fp);
  return type;
}

}  // namespace

Status ReadDriverLabels(const std::string& model, std::vector<DriverLabel>& labels) {
  std::set<std::string> listed;
  Status status = EachLine(FunctionFilePath(model), [&](const char* line, int length) {
    const char* entry = std::strstr(line, "NvL");
    if (entry == nullptr) return;
    const int name_length = EntryNameLength(entry, length - static_cast<int>(entry - line));
    if (name_length < 0) return;
    DriverLabel label;
    label.id.assign(entry, kLabelIdLength);
    label.name.assign(entry + kLabelIdLength + 1, static_cast<size_t>(name_length));
    if (!IsLabelIdentifier(label.id) || !listed.insert(label.id).second) return;
    labels.push_back(label);
  });
  if (!status.ok()) return status;

  std::map<std::string, std::vector<double>> dimensions;
  std::map<std::string, std::vector<double>> areas;
  status = ReadFigures(PaperDimensionFilePath(model), dimensions);
  if (status.ok()) status = ReadFigures(ImagingAreaFilePath(model), areas);
  if (!status.ok()) return status;
  for (DriverLabel& label : labels) {
    label.media_type = MediaType(CustomTapeFilePath(model, label.name));
    const auto dimension = dimensions.find(label.id);
    const auto area = areas.find(label.id);
    if (dimension == dimensions.end() || dimension->second.size() != 2 || area == areas.end() ||
        area->second.size() != 4) {
      continue;
    }
    // Width and length; left, top, right edge and far edge.
    const double width = dimension->second[0];
    const double length = dimension->second[1];
    const std::vector<double>& a = area->second;
    LabelGeometry& g = label.geometry;
    g.width_mm = width * kMillimetresPerPoint;
    g.length_mm = length * kMillimetresPerPoint;
    g.left_mm = a[0] * kMillimetresPerPoint;
    g.top_mm = a[1] * kMillimetresPerPoint;
    g.right_mm = (width - a[2]) * kMillimetresPerPoint;
    g.bottom_mm = (length - a[3]) * kMillimetresPerPoint;
    label.has_geometry = true;
  }
  return Status::Ok();
}

std::string MillimetreText(double mm) {
  std::string text = FixedText(mm, 2);
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}
