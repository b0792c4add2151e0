#include "file_read.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Status FileError(const std::string& path, int error) {
  Status status = Status::SystemError(Status::Operation::kAccessFile, path, error);
  if (error == EFBIG) {
    status.Explained(Printable(path) + ": larger than " +
                     std::to_string(kMaxDataFileBytes >> 20) + " MB, no data file of the kit");
  }
  return status;
}

// Opens the file for reading if it is a data file: a regular file reached
// without a link, within the size bound. The descriptor, or -1 with the
// reason in error; info holds what fstat said.
int OpenChecked(const std::string& path, struct stat& info, int& error) {
  // Non-blocking: opening a FIFO must not wait for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  error = fstat(fd, &info) != 0                     ? errno
          : S_ISDIR(info.st_mode)                   ? EISDIR
          : !S_ISREG(info.st_mode)                  ? EINVAL
          : info.st_size > kMaxDataFileBytes        ? EFBIG
                                                    : 0;
  if (error != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

Status OpenDataFile(const std::string& path, FILE*& fp) {
  fp = nullptr;
  struct stat info;
  int error = 0;
  const int fd = OpenChecked(path, info, error);
  if (fd < 0) return FileError(path, error);
  fp = fdopen(fd, "r");
  if (fp == nullptr) {
    error = errno;
    close(fd);
    return FileError(path, error);
  }
  return Status::Ok();
}

Status ReadDataFile(const std::string& path, std::string& text, bool* opened) {
  text.clear();
  if (opened != nullptr) *opened = false;
  struct stat info;
  int error = 0;
  const int fd = OpenChecked(path, info, error);
  if (fd < 0) return FileError(path, error);
  if (opened != nullptr) *opened = true;
  // Read straight into the text, sized as the file says and grown should
  // the file grow meanwhile.
  size_t used = 0;
  text.resize(static_cast<size_t>(info.st_size > 0 ? info.st_size : 0) + 1);
  while (error == 0) {
    // A file that grows past the bound while it is read is refused too.
    if (used > static_cast<size_t>(kMaxDataFileBytes)) {
      error = EFBIG;
      break;
    }
    if (used == text.size()) text.resize(text.size() * 2);
    const ssize_t got = read(fd, &text[used], text.size() - used);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    used += static_cast<size_t>(got);
  }
  text.resize(used);
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    text.clear();
    return FileError(path, error);
  }
  return Status::Ok();
}
