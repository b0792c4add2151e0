#include "model_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "lock_file.h"

ModelLock::ModelLock(ModelLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

ModelLock& ModelLock::operator=(ModelLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

Status ModelLock::Acquire(const std::string& lockPath, LockKind kind) {
  Release();
  // Not inherited by the programs a run starts: the lock must end with it.
  int fd = -1;
  const Status opened = OpenLockFile(lockPath, fd);
  if (!opened.ok()) return opened;
  Status locked =
      LockWithin(fd, kind == kLockShared ? LOCK_SH : LOCK_EX, lockPath, LockWaitSeconds());
  if (!locked.ok()) {
    close(fd);
    return locked;
  }
  fd_ = fd;
  return Status::Ok();
}

void ModelLock::Release() {
  if (fd_ < 0) return;
  // Closing the only descriptor of the lock file ends its lock; a failed
  // close still releases the descriptor on Linux, so the errno is of no
  // use here.
  close(fd_);
  fd_ = -1;
}
