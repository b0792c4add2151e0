#include "modellock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The lock this process took last: taking it again must not wait for itself
// (a lock belongs to the open file, not to the process).
std::string g_lockedDir;
int g_lockFd = -1;

}  // namespace

int LockModelDirectory(const std::string& infDir) {
  if (g_lockFd >= 0 && infDir == g_lockedDir) return g_lockFd;
  int fd = open(infDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int result;
  do {
    result = flock(fd, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    int saved = errno;
    close(fd);
    errno = saved;
    return -1;
  }
  g_lockedDir = infDir;
  g_lockFd = fd;
  return fd;
}
