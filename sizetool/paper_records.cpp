/*
 * Builds a label's identifier and the text lines that describe it. Each line starts with the
 * identifier it is given, which ties a label's records together. The paper line is worked out here
 * in printer dots, while the other two join ready-made figures with tabs.
 */
#include "paper_records.h"

#include <cstring>

#include "number_text.h"

namespace {

// The fraction is cut off, not rounded: 27 mm at 203 dots per inch is 215.8 and gives 215.
int32_t Dots(double mm, int32_t resolution) { return TruncateToInt32(mm / 25.4 * resolution); }

}  // namespace

std::string MakeLabelId(const char* label_name, int width, int length, long seconds,
                        long microseconds) {
  // The masks hold each field to its digits, since IsLabelIdentifier accepts exactly 15
  // characters: width 300 leaves 0x2C. The name length has no mask and relies on a short name.
  return "NvL" + HexText(static_cast<uint32_t>(std::strlen(label_name)), 2) +
         HexText(static_cast<unsigned>(width) & 0xFFu, 2) +
         HexText(static_cast<unsigned>(length) & 0xFFFu, 3) +
         HexText(static_cast<unsigned>(seconds) & 0xFu, 1) +
         HexText(static_cast<unsigned>(microseconds) & 0xFFFFu, 4);
}

std::string PaperInfoLine(const std::string& id, const LabelRequest& request,
                          const LabelGeometry& geometry) {
  return id + "/" + request.label_name + ":\t" +
         IntegerText(Dots(request.width - (geometry.left_mm + geometry.right_mm),
                          request.resolution)) +
         "\t" +
         IntegerText(Dots(request.length - (geometry.top_mm + geometry.bottom_mm),
                          request.resolution)) +
         "\n";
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
