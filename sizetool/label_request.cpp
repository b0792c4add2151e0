/*
 * Stores a path whole or leaves the request's old one untouched.
 */
#include "label_request.h"

#include <cerrno>
#include <cmath>
#include <cstring>

bool SetFilePath(LabelRequest& request, const std::string& path) {
  // The NUL needs a byte too: 2047 characters fit, 2048 are refused.
  if (path.size() >= sizeof request.file_path) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(request.file_path, path.c_str(), path.size() + 1);
  return true;
}

