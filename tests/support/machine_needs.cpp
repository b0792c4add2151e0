/*
 * Looks at the effective user id and at the file system, without starting any program, and turns
 * what it finds into gtest results whose failure text says how to put it right. The server check
 * tests for root first and then stops at the first tool it cannot find.
 */
#include "machine_needs.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// True when name is an executable in PATH or in a system program directory
// (cupsd lives in /usr/sbin, often not in a user's PATH).
bool Installed(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr && path[0] != '\0' ? path : "/usr/bin:/bin";
  dirs += ":/usr/sbin:/sbin";
  size_t start = 0;
  // Takes one directory per round and skips empty entries. With PATH "/bin" the list is
  // "/bin:/usr/sbin:/sbin", 20 characters: start goes 0, 5, 15 and then 21, which ends the loop.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    if (end > start && access((dirs.substr(start, end - start) + "/" + name).c_str(), X_OK) == 0) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

::testing::AssertionResult RunsAsRoot(const char* why) {
  if (geteuid() == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "this test needs root " << why << " (running as uid "
                                       << geteuid() << "): run the tests as root";
}

::testing::AssertionResult CanRunPrivateCupsd() {
  if (geteuid() != 0) {
    return ::testing::AssertionFailure()
           << "this test needs a private print server, which needs root (running as uid "
           << geteuid() << "): run the tests as root";
  }
  for (const char* tool : {"cupsd", "lpadmin", "lpstat", "lpoptions", "lp"}) {
    if (!Installed(tool)) {
      return ::testing::AssertionFailure()
             << "this test needs a private print server: " << tool
             << " is not installed (install cups-daemon and cups-client)";
    }
  }
  return ::testing::AssertionSuccess();
}
