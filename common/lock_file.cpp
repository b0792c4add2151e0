#include "lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "file_read.h"
#include "numbers.h"

namespace {

// Only there to interrupt the wait for the lock.
void Interrupt(int) {}

double SecondsSince(const timespec& start) {
  timespec now;
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return 0;
  return static_cast<double>(now.tv_sec - start.tv_sec) +
         static_cast<double>(now.tv_nsec - start.tv_nsec) / 1e9;
}

// Who holds the lock on the file, as the kernel's list of locks tells it:
// " (held by process <pid>, <name>)", or "" when it does not say.
std::string Holder(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) return "";
  char id[64];
  std::snprintf(id, sizeof id, " %02x:%02x:%llu ", major(info.st_dev), minor(info.st_dev),
                static_cast<unsigned long long>(info.st_ino));
  std::string locks;
  if (!ReadDataFile("/proc/locks", locks).ok()) return "";
  // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:5678 0 EOF"; a waiter's line has
  // "->" after its number.
  for (size_t start = 0; start < locks.size();) {
    size_t end = locks.find('\n', start);
    if (end == std::string::npos) end = locks.size();
    const std::string line = locks.substr(start, end - start);
    start = end + 1;
    const size_t at = line.find(id);
    if (at == std::string::npos || line.find("->") != std::string::npos) continue;
    const size_t pid_start = line.rfind(' ', at - 1);
    if (pid_start == std::string::npos) continue;
    const std::string pid = line.substr(pid_start + 1, at - pid_start - 1);
    std::string name;
    if (ReadDataFile("/proc/" + pid + "/comm", name).ok() && !name.empty() && name.back() == '\n') {
      name.pop_back();
    }
    return " (held by process " + pid + (name.empty() ? "" : ", " + Printable(name)) + ")";
  }
  return "";
}

}  // namespace

int LockWaitSeconds() { return SecondsWithin(std::getenv(kLockWaitVariable), kLockWaitSeconds); }

Status OpenLockFile(const std::string& path, int& fd) {
  fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return Status::SystemError(Status::Operation::kLock, path, errno);
  struct stat info;
  const int error = fstat(fd, &info) != 0                               ? errno
                    : !S_ISREG(info.st_mode)                            ? EINVAL
                    : info.st_uid != geteuid()                          ? EPERM
                    : (info.st_mode & 077) != 0 && fchmod(fd, 0600) != 0 ? errno
                                                                        : 0;
  if (error != 0) {
    close(fd);
    fd = -1;
    return Status::SystemError(Status::Operation::kLock, path, error);
  }
  return Status::Ok();
}

Status LockWithin(int fd, int operation, const std::string& path, int seconds) {
  if (flock(fd, operation | LOCK_NB) == 0) return Status::Ok();
  if (errno != EWOULDBLOCK && errno != EINTR) {
    return Status::SystemError(Status::Operation::kLock, path, errno);
  }
  timespec start = {0, 0};
  if (clock_gettime(CLOCK_MONOTONIC, &start) != 0) {
    return Status::SystemError(Status::Operation::kLock, path, errno);
  }
  // A timer that interrupts the blocking wait once a second, so that the
  // run can say that it waits and give up at the bound; the wait itself
  // stays a blocking one, queued in the kernel behind the holder.
  struct sigaction interrupt = {}, previous;
  interrupt.sa_handler = Interrupt;  // without SA_RESTART: flock gives EINTR
  const itimerval tick = {{1, 0}, {1, 0}}, off = {{0, 0}, {0, 0}};
  if (sigemptyset(&interrupt.sa_mask) != 0 || sigaction(SIGALRM, &interrupt, &previous) != 0) {
    return Status::SystemError(Status::Operation::kLock, path, errno);
  }
  if (setitimer(ITIMER_REAL, &tick, nullptr) != 0) {
    const int error = errno;
    sigaction(SIGALRM, &previous, nullptr);  // as it was; nothing else to do
    return Status::SystemError(Status::Operation::kLock, path, error);
  }
  const bool terminal = isatty(STDERR_FILENO) == 1;
  bool said = false;
  int error = 0;
  std::string holder;
  while (flock(fd, operation) != 0) {
    error = errno;
    if (error != EINTR) break;
    error = 0;
    const double waited = SecondsSince(start);
    if (waited >= seconds) {
      holder = Holder(fd);
      error = ETIMEDOUT;
      break;
    }
    if (terminal && !said && waited >= 1) {
      said = true;
      std::fprintf(stderr, "Waiting for the lock %s%s\n", Printable(path).c_str(),
                   Holder(fd).c_str());
    }
  }
  // Neither can fail with these arguments; the handler left behind would
  // only interrupt a later wait, which retries.
  if (setitimer(ITIMER_REAL, &off, nullptr) != 0 || sigaction(SIGALRM, &previous, nullptr) != 0) {
    std::fprintf(stderr, "Cannot stop the timer of the lock wait: %s\n", std::strerror(errno));
  }
  if (error == ETIMEDOUT) {
    return Status::SystemError(Status::Operation::kLock, path, error)
        .Explained("gave up after " + std::to_string(seconds) + " s waiting for the lock " +
                   Printable(path) + holder);
  }
  if (error != 0) return Status::SystemError(Status::Operation::kLock, path, error);
  return Status::Ok();
}
