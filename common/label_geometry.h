// A custom label's geometry in millimetres, and the figures in points that
// both the driver's geometry files and the print queue's page sizes are
// made of: one computation, so that the two always agree.
#ifndef LABEL_GEOMETRY_H
#define LABEL_GEOMETRY_H

#include <array>
#include <string>

// Millimetres unless said otherwise.
struct LabelGeometry {
  double gap_mm;
  double width_mm;
  double length_mm;
  double top_mm;
  double bottom_mm;
  double left_mm;
  double right_mm;
  double mark_mm;
  double mark_offset_mm;
  double resolution;  // dots per inch
  double head_width;  // dots
};

// Millimetres in points (72 to the inch), with two decimals.
std::string PointsText(double mm);

// The driver's imaging area: left, top, right edge, far edge.
std::array<std::string, 4> ImagingAreaFigures(const LabelGeometry& geometry);
// Width and length.
std::array<std::string, 2> PaperDimensionFigures(const LabelGeometry& geometry);
// The same imaging area as a PPD's *ImageableArea reads it: lower-left x
// and y, upper-right x and y from the page's bottom-left corner (left,
// bottom, width less right, length less top), rounded alike.
std::array<std::string, 4> ImageableAreaFigures(const LabelGeometry& geometry);

#endif
