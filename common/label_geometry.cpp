/*
 * Converts label dimensions from millimetres to point figures as text, with PointsText as the
 * single place of conversion and rounding.
 */
#include "label_geometry.h"

#include "number_text.h"

std::string PointsText(double mm) { return FixedText(mm / 25.4 * 72, 2); }

std::array<std::string, 4> ImagingAreaFigures(const LabelGeometry& geometry) {
  return {PointsText(geometry.left_mm), PointsText(geometry.top_mm),
          PointsText(geometry.width_mm - geometry.right_mm),
          PointsText(geometry.length_mm - geometry.bottom_mm)};
}

std::array<std::string, 2> PaperDimensionFigures(const LabelGeometry& geometry) {
  return {PointsText(geometry.width_mm), PointsText(geometry.length_mm)};
}

std::array<std::string, 4> ImageableAreaFigures(const LabelGeometry& geometry) {
  return {PointsText(geometry.left_mm), PointsText(geometry.bottom_mm),
          PointsText(geometry.width_mm - geometry.right_mm),
          PointsText(geometry.length_mm - geometry.top_mm)};
}
