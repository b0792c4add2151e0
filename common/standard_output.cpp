#include "standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

const char* FinishStandardOutput() {
  errno = 0;
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return nullptr;
  // An earlier write may have failed: its errno is gone by now.
  return errno != 0 ? std::strerror(errno) : "write error";
}
