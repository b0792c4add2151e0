#include "file_replace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Status FileError(const std::string& path, int error) {
  return Status::SystemError(Status::Operation::kAccessFile, path, error);
}

}  // namespace

Status SyncDirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FileError(dir, errno);
  if (fsync(fd) != 0) {
    const int error = errno;
    close(fd);
    return FileError(dir, error);
  }
  if (close(fd) != 0) return FileError(dir, errno);
  return Status::Ok();
}

FileReplacement::~FileReplacement() { Abort(); }

Status FileReplacement::Begin(const std::string& path) {
  Abort();
  path_ = path;
  writeError_ = 0;
  // A unique name: a copy left behind by a killed run never stands in the way.
  std::string pattern = path + ".XXXXXX";
  int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return FileError(path, errno);
  tempPath_ = pattern;
  fp_ = fdopen(fd, "w");
  if (fp_ == nullptr) {
    const int error = errno;
    close(fd);
    unlink(tempPath_.c_str());
    tempPath_.clear();
    return FileError(path, error);
  }
  return Status::Ok();
}

Status FileReplacement::Commit() {
  if (fp_ == nullptr) return FileError(path_, EBADF);
  FILE* fp = fp_;
  fp_ = nullptr;
  // Each call's reason is taken right after it: a write that failed
  // earlier through the stream itself left only its error flag.
  int error = writeError_;
  if (error == 0 && std::fflush(fp) != 0) error = errno;
  if (error == 0 && std::ferror(fp) != 0) error = EIO;
  if (error == 0 && fsync(fileno(fp)) != 0) error = errno;
  if (error == 0 && fchmod(fileno(fp), 0666) != 0) error = errno;
  if (std::fclose(fp) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(tempPath_.c_str(), path_.c_str()) != 0) error = errno;
  if (error != 0) unlink(tempPath_.c_str());
  tempPath_.clear();
  if (error != 0) return FileError(path_, error);
  // Until its directory is synced, a crash could take the new name back.
  Status synced = SyncDirectoryOf(path_);
  if (!synced.ok()) return FileError(path_, synced.system_error());
  return Status::Ok();
}

void FileReplacement::Write(const char* data, size_t length) {
  if (length == 0 || fp_ == nullptr || writeError_ != 0) return;
  errno = 0;
  // fwrite writes less only when a write failed.
  if (std::fwrite(data, 1, length, fp_) != length) writeError_ = errno != 0 ? errno : EIO;
}

void FileReplacement::Abort() {
  if (fp_ != nullptr) {
    std::fclose(fp_);
    fp_ = nullptr;
  }
  if (!tempPath_.empty()) {
    unlink(tempPath_.c_str());
    tempPath_.clear();
  }
}
