#include "paper_records.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  return text;
}

std::string Points(double mm) {
  char text[512];
  std::snprintf(text, sizeof text, "%.2f", mm / 25.4 * 72);
  return text;
}

int32_t Dots(double mm, int32_t resolution) { return TruncateToInt32(mm / 25.4 * resolution); }

}  // namespace

std::string MakeLabelId(const char* label_name, int width, int length, long seconds,
                        long microseconds) {
  return Format("%s%02X%02X%03X%01X%04X", "NvL", static_cast<unsigned>(std::strlen(label_name)),
                static_cast<unsigned>(width) & 0xFFu, static_cast<unsigned>(length) & 0xFFFu,
                static_cast<unsigned>(seconds) & 0xFu, static_cast<unsigned>(microseconds) & 0xFFFFu);
}

std::string PaperInfoLine(const std::string& id, const LabelRequest& request,
                          const LabelGeometry& geometry) {
  return Format("%s/%s:\t%d\t%d\n", id.c_str(), request.label_name,
                Dots(request.width - (geometry.left_mm + geometry.right_mm), request.resolution),
                Dots(request.length - (geometry.top_mm + geometry.bottom_mm), request.resolution));
}

std::array<std::string, 4> ImagingAreaFigures(const LabelGeometry& geometry) {
  return {Points(geometry.left_mm), Points(geometry.top_mm),
          Points(geometry.width_mm - geometry.right_mm),
          Points(geometry.length_mm - geometry.bottom_mm)};
}

std::array<std::string, 2> PaperDimensionFigures(const LabelGeometry& geometry) {
  return {Points(geometry.width_mm), Points(geometry.length_mm)};
}

std::string ImagingAreaLine(const std::string& id, const LabelGeometry& geometry) {
  std::string line = id + ":";
  for (const std::string& figure : ImagingAreaFigures(geometry)) line += "\t" + figure;
  return line + "\n";
}

std::string PaperDimensionLine(const std::string& id, const LabelGeometry& geometry) {
  std::string line = id + ":";
  for (const std::string& figure : PaperDimensionFigures(geometry)) line += "\t" + figure;
  return line + "\n";
}
