// Prints the installation root and the queue locks' directory that a
// program of the kit would use; the tests run it with raised privileges to
// check that the overrides are ignored.
#include <cstdio>

#include "install_paths.h"

int main() {
  std::printf("%s\n%s\n", InstallRoot().c_str(), QueueLockDirectory().c_str());
  return 0;
}
