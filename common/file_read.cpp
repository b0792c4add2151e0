#include "file_read.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Status FileError(const std::string& path, int error) {
  return Status::SystemError(Status::Operation::kAccessFile, path, error);
}

}  // namespace

Status ReadDataFile(const std::string& path, std::string& text) {
  text.clear();
  // Non-blocking: opening a FIFO must not wait for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FileError(path, errno);
  struct stat info;
  int error = fstat(fd, &info) != 0 ? errno : 0;
  if (error == 0 && !S_ISREG(info.st_mode)) error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  // Read straight into the text, sized as the file says and grown should
  // the file grow meanwhile.
  size_t used = 0;
  if (error == 0) text.resize(static_cast<size_t>(info.st_size > 0 ? info.st_size : 0) + 1);
  while (error == 0) {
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
