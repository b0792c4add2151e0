#include "model_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

ModelLock::ModelLock(ModelLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

ModelLock& ModelLock::operator=(ModelLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

Status ModelLock::Acquire(const std::string& infDir, LockKind kind) {
  Release();
  // Not inherited by the programs a run starts: the lock must end with it.
  int fd = open(infDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Status::SystemError(Status::Operation::kLock, infDir, errno);
  int result;
  do {
    result = flock(fd, kind == kLockShared ? LOCK_SH : LOCK_EX);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    const int error = errno;
    close(fd);
    return Status::SystemError(Status::Operation::kLock, infDir, error);
  }
  fd_ = fd;
  return Status::Ok();
}

void ModelLock::Release() {
  if (fd_ < 0) return;
  // Closing the only descriptor of the open directory ends its lock; a
  // failed close still releases the descriptor on Linux, so the errno is
  // of no use here.
  close(fd_);
  fd_ = -1;
}
