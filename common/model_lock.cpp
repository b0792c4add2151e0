#include "model_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The lock this process took last: taking it again must not wait for itself
// (a lock belongs to the open file, not to the process).
std::string g_lockedDir;
int g_lockFd = -1;
LockKind g_lockKind = kLockExclusive;

int Flock(int fd, LockKind kind) {
  int result;
  do {
    result = flock(fd, kind == kLockShared ? LOCK_SH : LOCK_EX);
  } while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace

int LockModelDirectory(const std::string& infDir, LockKind kind) {
  if (g_lockFd >= 0 && infDir == g_lockedDir) {
    if (kind == g_lockKind) return g_lockFd;
    // The same open file: flock changes the kind of the lock it holds.
    if (Flock(g_lockFd, kind) != 0) return -1;
    g_lockKind = kind;
    return g_lockFd;
  }
  int fd = open(infDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (Flock(fd, kind) != 0) {
    int saved = errno;
    close(fd);
    errno = saved;
    return -1;
  }
  g_lockedDir = infDir;
  g_lockFd = fd;
  g_lockKind = kind;
  return fd;
}
