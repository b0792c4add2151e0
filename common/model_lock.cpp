#include "model_lock.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/time.h>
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

namespace {

// Only there to interrupt the wait for the lock.
void Interrupt(int) {}

// Waits for the lock; at a terminal a wait of more than a second is said
// once, so that someone there knows why nothing happens. 0 or the errno.
int WaitForLock(int fd, int operation, const std::string& infDir) {
  struct sigaction previous;
  bool timed = false;
  if (isatty(STDERR_FILENO) == 1) {
    struct sigaction interrupt = {};
    interrupt.sa_handler = Interrupt;  // without SA_RESTART: flock gives EINTR
    const itimerval once = {{0, 0}, {1, 0}};
    timed = sigemptyset(&interrupt.sa_mask) == 0 &&
            sigaction(SIGALRM, &interrupt, &previous) == 0;
    // Without the timer the wait goes unsaid, nothing worse.
    if (timed && setitimer(ITIMER_REAL, &once, nullptr) != 0) {
      timed = sigaction(SIGALRM, &previous, nullptr) != 0;
    }
  }
  bool said = false;
  int error = 0;
  while (flock(fd, operation) != 0) {
    error = errno;
    if (error != EINTR) break;
    error = 0;
    if (timed && !said) {
      said = true;
      std::fprintf(stderr, "Waiting for another run to finish with %s\n", infDir.c_str());
    }
  }
  if (timed) {
    const itimerval off = {{0, 0}, {0, 0}};
    // Neither can fail with these arguments; the handler left behind would
    // do nothing in any case.
    if (setitimer(ITIMER_REAL, &off, nullptr) != 0 || sigaction(SIGALRM, &previous, nullptr) != 0) {
      std::fprintf(stderr, "Cannot stop the timer of the lock wait: %s\n", std::strerror(errno));
    }
  }
  return error;
}

}  // namespace

Status ModelLock::Acquire(const std::string& infDir, LockKind kind) {
  Release();
  // Not inherited by the programs a run starts: the lock must end with it.
  int fd = open(infDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Status::SystemError(Status::Operation::kLock, infDir, errno);
  const int operation = kind == kLockShared ? LOCK_SH : LOCK_EX;
  int error = 0;
  if (flock(fd, operation | LOCK_NB) != 0) {
    error = errno;
    if (error == EWOULDBLOCK || error == EINTR) error = WaitForLock(fd, operation, infDir);
  }
  if (error != 0) {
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
