/*
 * Both functions test their input before they store or cast it, so a path keeps room for its
 * terminator and a double stays within int32_t.
 */
#include "label_request.h"

#include <cerrno>
#include <cmath>
#include <cstring>

bool SetFilePath(LabelRequest& request, const std::string& path) {
  if (path.size() >= sizeof request.file_path) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(request.file_path, path.c_str(), path.size() + 1);
  return true;
}

int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}
