#include "media_names.h"

#include <cmath>

#include "numbers.h"

namespace {

constexpr double kMillimetresPerPoint = 25.4 / 72;
// The server's rounding to hundredths of a millimetre and the points' own
// rounding to hundredths of a point, with room for the doubles' error.
constexpr double kDimensionSlackMm = 0.01 + 1e-9;

// A plain decimal figure: digits with at most one point among or after them.
bool ReadFigure(const std::string& text, double& value) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  return ReadDecimalText(text.c_str(), value);
}

}  // namespace

bool MediaNameDimensions(const std::string& name, double& width_mm, double& length_mm) {
  const size_t first = name.find('_');
  const size_t last = name.rfind('_');
  // A class, a name (which may itself hold "_") and the dimensions.
  if (first == 0 || first == std::string::npos || last <= first + 1) return false;
  for (size_t i = 0; i < first; ++i) {
    if (name[i] < 'a' || name[i] > 'z') return false;
  }
  std::string dims = name.substr(last + 1);
  double unit;
  if (dims.size() > 2 && dims.compare(dims.size() - 2, 2, "mm") == 0) {
    unit = 1;
  } else if (dims.size() > 2 && dims.compare(dims.size() - 2, 2, "in") == 0) {
    unit = 25.4;
  } else {
    return false;
  }
  dims.resize(dims.size() - 2);
  const size_t x = dims.find('x');
  double width, length;
  if (x == std::string::npos || !ReadFigure(dims.substr(0, x), width) ||
      !ReadFigure(dims.substr(x + 1), length)) {
    return false;
  }
  width_mm = width * unit;
  length_mm = length * unit;
  return true;
}

bool NamesSize(const std::string& value, const NamedSize& size) {
  if (value == size.keyword) return true;
  double width, length;
  if (!size.has_dimension || !MediaNameDimensions(value, width, length)) return false;
  return std::abs(width - size.width_pt * kMillimetresPerPoint) <= kDimensionSlackMm &&
         std::abs(length - size.length_pt * kMillimetresPerPoint) <= kDimensionSlackMm;
}
