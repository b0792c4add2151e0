#include "queue_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "install_paths.h"
#include "lock_file.h"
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

// The kit's own directory for queue locks: made by root, 0755, so that no
// other user can put a file, a link or a FIFO where a lock belongs. One
// that is not a directory root owns and alone may write is refused.
Status LockDirectory() {
  const std::string directory = QueueLockDirectory();
  if (mkdir(directory.c_str(), 0755) != 0 && errno != EEXIST) {
    return Status::Failed(kQueueFailed, std::string("cannot make the lock directory ") +
                                            directory + ": " + std::strerror(errno));
  }
  struct stat info;
  if (lstat(directory.c_str(), &info) != 0) {
    return Status::Failed(kQueueFailed, std::string("cannot examine the lock directory ") +
                                            directory + ": " + std::strerror(errno));
  }
  if (!S_ISDIR(info.st_mode) || info.st_uid != 0 || (info.st_mode & 022) != 0) {
    return Status::Failed(kQueueFailed, std::string("the lock directory ") + directory +
                                            " is not a directory only root may write; "
                                            "nothing was changed");
  }
  return Status::Ok();
}

}  // namespace

QueueLock::~QueueLock() {
  if (fd_ >= 0) close(fd_);  // closing releases the lock
}

std::string QueueLock::PathFor(const std::string& key) {
  uint64_t hash = Hash(key);
  std::string hex(16, '0');
  for (size_t i = hex.size(); i-- > 0; hash >>= 4) hex[i] = HexDigit(static_cast<unsigned>(hash));
  return QueueLockDirectory() + "/queue-" + hex + ".lock";
}

Status QueueLock::Acquire(const std::string& key) {
  Status status = LockDirectory();
  if (!status.ok()) return status;
  const std::string path = PathFor(key);
  status = OpenLockFile(path, fd_);
  if (!status.ok()) {
    return Status::Failed(kQueueFailed, "cannot open the queue's lock file " + path + ": " +
                                            std::strerror(status.system_error()));
  }
  if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return Status::Ok();
  waited_ = true;
  status = LockWithin(fd_, LOCK_EX, path, LockWaitSeconds());
  if (!status.ok()) {
    close(fd_);
    fd_ = -1;
    return Status::Failed(kQueueFailed, status.system_error() == ETIMEDOUT
                                            ? status.text()
                                            : "cannot lock the queue's lock file " + path + ": " +
                                                  std::strerror(status.system_error()));
  }
  return Status::Ok();
}
