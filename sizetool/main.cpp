#include <cerrno>
#include <cstdio>
#include <cstring>

#include "paper_size_tool.h"

int main(int argc, char** argv) {
  int status = PaperSizeToolMain(argc, argv);
  // A report or usage text that never reached its reader is no success.
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr, "Cannot write to standard output: %s\n",
                 errno != 0 ? std::strerror(errno) : "write error");
    return status != 0 ? status : 255;
  }
  return status;
}
