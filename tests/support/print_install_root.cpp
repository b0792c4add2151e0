// Prints the installation root that a program of the kit would use; the
// tests run it with raised privileges to check that the override is ignored.
#include <cstdio>

#include "install_paths.h"

int main() {
  std::printf("%s\n", InstallRoot().c_str());
  return 0;
}
