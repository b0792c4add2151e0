#include <cerrno>
#include <cstdio>
#include <cstring>

#include "labelconf_main.h"

int main(int argc, char** argv) {
  int status = NvLabelConfMain(argc, argv);
  // A listing that never reached its reader is no success.
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr, "Error: cannot write to standard output: %s\n",
                 errno != 0 ? std::strerror(errno) : "write error");
    return status != 0 ? status : 1;
  }
  return status;
}
