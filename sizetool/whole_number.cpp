/*
 * Clamps what strtol reads to 32 bits: "3000000000" gives 2147483647.
 */
#include "whole_number.h"

#include <cstdlib>

int32_t ReadInteger(const char* text) {
  long value = std::strtol(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}
