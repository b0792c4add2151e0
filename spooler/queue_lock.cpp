#include "queue_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "numbers.h"

namespace {

// FNV-1a, 64 bits: stable across runs and builds, which a lock name must be.
uint64_t Hash(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string LockDirectory() {
  struct stat info;
  for (const char* dir : {"/run/lock", "/var/lock"}) {
    if (stat(dir, &info) == 0 && S_ISDIR(info.st_mode)) return dir;
  }
  return "/run/lock";
}

// Opens the lock file without following a link or blocking on anything
// that is not a plain file. A file another user made may be readable
// only, which is enough to lock it. Returns the descriptor, or -1 with
// the system's reason in error.
int OpenLockFile(const std::string& path, int& error) {
  const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | flags, 0644);
  if (fd < 0 && (errno == EACCES || errno == EPERM)) fd = open(path.c_str(), O_RDONLY | flags);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  struct stat info;
  error = fstat(fd, &info) != 0 ? errno : !S_ISREG(info.st_mode) ? EINVAL : 0;
  if (error != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

QueueLock::~QueueLock() {
  if (fd_ >= 0) close(fd_);  // closing releases the lock
}

std::string QueueLock::PathFor(const std::string& key) {
  uint64_t hash = Hash(key);
  std::string hex(16, '0');
  for (size_t i = hex.size(); i-- > 0; hash >>= 4) hex[i] = HexDigit(static_cast<unsigned>(hash));
  return LockDirectory() + "/nvsizetoolcups-" + hex + ".lock";
}

Status QueueLock::Acquire(const std::string& key) {
  const std::string path = PathFor(key);
  int error = 0;
  fd_ = OpenLockFile(path, error);
  if (fd_ < 0) {
    return Status::Failed(kQueueFailed, "cannot open the queue's lock file " + path + ": " +
                                            std::strerror(error));
  }
  while (flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    error = errno;
    close(fd_);
    fd_ = -1;
    return Status::Failed(kQueueFailed, "cannot lock the queue's lock file " + path + ": " +
                                            std::strerror(error));
  }
  return Status::Ok();
}
