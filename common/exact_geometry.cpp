/*
 * Writes six label dimensions as one line and reads them back in the same fixed order, which both
 * functions must share.
 */
#include "exact_geometry.h"

#include "number_text.h"
#include "numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string ExactGeometryText(const LabelGeometry& geometry) {
  return ExactText(geometry.width_mm) + " " + ExactText(geometry.length_mm) + " " +
         ExactText(geometry.top_mm) + " " + ExactText(geometry.bottom_mm) + " " +
         ExactText(geometry.left_mm) + " " + ExactText(geometry.right_mm);
}

bool ReadExactGeometry(const char* text, LabelGeometry& geometry) {
  if (text == nullptr) return false;
  // Numbers are collected here first, so a failure at the sixth leaves the geometry untouched.
  double values[6];
  const char* at = text;
  for (int i = 0; i < 6; ++i) {
    if (i > 0 && *at++ != ' ') return false;
    if (*at == ' ' || *at == '\t' || *at == '\0') return false;  // one blank between numbers
    if (!ReadFiniteNumberAt(at, values[i])) return false;
  }
  // Catches a seventh number or a trailing blank.
  if (*at != '\0') return false;
  geometry.width_mm = values[0];
  geometry.length_mm = values[1];
  geometry.top_mm = values[2];
  geometry.bottom_mm = values[3];
  geometry.left_mm = values[4];
  geometry.right_mm = values[5];
  return true;
}
