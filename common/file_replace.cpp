#include "file_replace.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int SyncDirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (fsync(fd) != 0) {
    int saved = errno;
    close(fd);
    errno = saved;
    return -1;
  }
  return close(fd);
}

FileReplacement::~FileReplacement() { Abort(); }

FILE* FileReplacement::Begin(const std::string& path) {
  Abort();
  path_ = path;
  // A unique name: a copy left behind by a killed run never stands in the way.
  std::string pattern = path + ".XXXXXX";
  int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return nullptr;
  tempPath_ = pattern;
  fp_ = fdopen(fd, "w");
  if (fp_ == nullptr) {
    int saved = errno;
    close(fd);
    unlink(tempPath_.c_str());
    tempPath_.clear();
    errno = saved;
  }
  return fp_;
}

bool FileReplacement::Commit() {
  if (fp_ == nullptr) return false;
  FILE* fp = fp_;
  fp_ = nullptr;
  bool ok = std::fflush(fp) == 0 && std::ferror(fp) == 0 && fsync(fileno(fp)) == 0 &&
            fchmod(fileno(fp), 0666) == 0;
  int error = ok ? 0 : errno;
  if (std::fclose(fp) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) unlink(tempPath_.c_str());
  tempPath_.clear();
  // Until its directory is synced, a crash could take the new name back.
  if (ok && SyncDirectoryOf(path_) != 0) {
    ok = false;
    error = errno;
  }
  errno = error;
  return ok;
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
