#include "file_replace.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ctime>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Status FileError(const std::string& path, int error) {
  return Status::SystemError(Status::Operation::kAccessFile, path, error);
}

// The temporaries in progress, for the signal handler: fixed slots that it
// may read without taking a lock or allocating.
constexpr int kSlots = 16;
char g_temporaries[kSlots][PATH_MAX];
volatile sig_atomic_t g_used[kSlots];

void RemoveTemporariesAndDie(int signal_number) {
  for (int i = 0; i < kSlots; ++i) {
    if (g_used[i] != 0) unlink(g_temporaries[i]);
  }
  // Ends the program as the signal would have.
  std::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// Catches the signals that end a run from outside, once; a signal the
// program ignores (as under nohup) stays ignored.
void CatchEndingSignals() {
  static bool caught = false;
  if (caught) return;
  caught = true;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current;
    if (sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction action = {};
    action.sa_handler = RemoveTemporariesAndDie;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
  }
}

// Enters the path; -1 when every slot is taken (the path is then only
// removed by Abort or a later run).
int Enter(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  CatchEndingSignals();
  for (int i = 0; i < kSlots; ++i) {
    if (g_used[i] != 0) continue;
    std::memcpy(g_temporaries[i], path.c_str(), path.size() + 1);
    g_used[i] = 1;
    return i;
  }
  return -1;
}

void Leave(int slot) {
  if (slot >= 0) g_used[slot] = 0;
}

// A unique name beside path, its last six characters to be made random: a
// copy left behind by a killed run never stands in the way, and a later run
// knows it for one by the tag.
std::string TemporaryPattern(const std::string& path, const char* tag) {
  const size_t slash = path.rfind('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  const size_t tag_length = std::strlen(tag);
  std::string pattern;
  pattern.reserve(path.size() + 1 + tag_length + 6);
  pattern.append(path, 0, base).append(".").append(path, base, std::string::npos);
  pattern.append(tag, tag_length).append("XXXXXX");
  return pattern;
}

}  // namespace

namespace {

bool HasTag(const std::string& name, const std::string& tag) {
  const size_t at = name.rfind(tag);
  if (name.empty() || name[0] != '.' || at == std::string::npos || at < 2) return false;
  const size_t random = at + tag.size();
  if (name.size() != random + 6) return false;
  for (size_t i = random; i < name.size(); ++i) {
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

}  // namespace

bool IsTemporaryName(const std::string& name) {
  return HasTag(name, kTemporaryTag) || HasTag(name, kBackupTag);
}

int RemoveLeftoverTemporaries(const std::string& dir, const std::string& also) {
  DIR* entries = opendir(dir.c_str());
  if (entries == nullptr) return 0;
  int removed = 0;
  while (const struct dirent* entry = readdir(entries)) {
    const bool litter = IsTemporaryName(entry->d_name) || (!also.empty() && also == entry->d_name);
    if (litter && unlinkat(dirfd(entries), entry->d_name, 0) == 0) {
      ++removed;
    }
  }
  closedir(entries);
  return removed;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

Status SyncDirectoryOf(const std::string& path) {
  const std::string dir = DirectoryOf(path);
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

Status FileReplacement::Begin(const std::string& path, mode_t mode) {
  Abort();
  path_ = path;
  mode_ = mode;
  if (mode == kKeptMode) {
    struct stat info;
    // A file that is not there, or not a plain file, gives no mode to keep.
    const bool kept = lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    mode_ = kept ? info.st_mode & 0755 : 0644;
  }
  writeError_ = 0;
  std::string pattern = TemporaryPattern(path, kTemporaryTag);
  // The slot is taken before the file exists, so a signal never finds a
  // file it does not know of.
  slot_ = Enter(pattern);
  int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    Leave(slot_);
    slot_ = -1;
    return FileError(path, error);
  }
  if (slot_ >= 0) std::memcpy(g_temporaries[slot_], pattern.c_str(), pattern.size() + 1);
  tempPath_ = pattern;
  fp_ = fdopen(fd, "w");
  if (fp_ == nullptr) {
    const int error = errno;
    close(fd);
    unlink(tempPath_.c_str());
    tempPath_.clear();
    Leave(slot_);
    slot_ = -1;
    return FileError(path, error);
  }
  return Status::Ok();
}

Status FileReplacement::Finish() {
  if (finished_) return Status::Ok();
  if (fp_ == nullptr) return FileError(path_, EBADF);
  FILE* fp = fp_;
  fp_ = nullptr;
  // Each call's reason is taken right after it: a write that failed
  // earlier through the stream itself left only its error flag.
  int error = writeError_;
  if (error == 0 && std::fflush(fp) != 0) error = errno;
  if (error == 0 && std::ferror(fp) != 0) error = EIO;
  if (error == 0 && fsync(fileno(fp)) != 0) error = errno;
  if (error == 0 && fchmod(fileno(fp), mode_) != 0) error = errno;
  if (std::fclose(fp) != 0 && error == 0) error = errno;
  if (error != 0) {
    Abort();
    return FileError(path_, error);
  }
  finished_ = true;
  return Status::Ok();
}

Status FileReplacement::Commit() {
  const Status renamed = Rename();
  if (!renamed.ok()) return renamed;
  // Until its directory is synced, a crash could take the new name back.
  Status synced = SyncDirectoryOf(path_);
  if (!synced.ok()) return FileError(path_, synced.system_error());
  return Status::Ok();
}

Status FileReplacement::Rename() {
  Status finished = Finish();
  if (!finished.ok()) return finished;
  finished_ = false;
  int error = 0;
  if (std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
    error = errno;
    unlink(tempPath_.c_str());
  }
  tempPath_.clear();
  Leave(slot_);
  slot_ = -1;
  if (error != 0) return FileError(path_, error);
  return Status::Ok();
}

void FileReplacement::Write(const char* data, size_t length) {
  if (length == 0 || fp_ == nullptr || writeError_ != 0) return;
  errno = 0;
  // fwrite writes less only when a write failed.
  if (std::fwrite(data, 1, length, fp_) != length) writeError_ = errno != 0 ? errno : EIO;
}

void FileReplacement::Abort() {
  finished_ = false;
  if (fp_ != nullptr) {
    std::fclose(fp_);
    fp_ = nullptr;
  }
  if (!tempPath_.empty()) {
    unlink(tempPath_.c_str());
    tempPath_.clear();
    Leave(slot_);
    slot_ = -1;
  }
}

FileBackup::~FileBackup() { Discard(); }

Status FileBackup::Keep(const std::string& path) {
  Discard();
  path_ = path;
  std::string name = TemporaryPattern(path, kBackupTag);
  slot_ = Enter(name);
  // Six random characters; another try when the name is taken.
  static const char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::minstd_rand random(static_cast<unsigned>(std::clock()) ^
                                 static_cast<unsigned>(time(nullptr)) ^
                                 (static_cast<unsigned>(getpid()) << 12));
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    for (size_t i = name.size() - 6; i < name.size(); ++i) {
      name[i] = kLetters[random() % (sizeof kLetters - 1)];
    }
    if (slot_ >= 0) std::memcpy(g_temporaries[slot_], name.c_str(), name.size() + 1);
    error = link(path.c_str(), name.c_str()) == 0 ? 0 : errno;
  }
  // Nothing to keep: a file that is not there comes back as not there.
  if (error == ENOENT) {
    Leave(slot_);
    slot_ = -1;
    absent_ = true;
    return Status::Ok();
  }
  // What is no file (a directory, say) cannot be rewritten either: the
  // change fails on it, and there is nothing to bring back.
  struct stat info;
  if (error == EPERM && lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) error = -1;
  if (error != 0) {
    Leave(slot_);
    slot_ = -1;
    return error < 0 ? Status::Ok() : FileError(path, error);
  }
  backupPath_ = name;
  return Status::Ok();
}

Status FileBackup::Restore() {
  if (absent_) {
    absent_ = false;
    if (unlink(path_.c_str()) != 0 && errno != ENOENT) {
      return Status::SystemError(Status::Operation::kRemoveFile, path_, errno);
    }
    return SyncDirectoryOf(path_);
  }
  if (backupPath_.empty()) return Status::Ok();
  // A file never replaced is still the kept one: only the second name goes
  // (a rename between two names of one file would leave both standing).
  struct stat now, kept;
  if (lstat(path_.c_str(), &now) == 0 && lstat(backupPath_.c_str(), &kept) == 0 &&
      now.st_dev == kept.st_dev && now.st_ino == kept.st_ino) {
    Discard();
    return Status::Ok();
  }
  if (std::rename(backupPath_.c_str(), path_.c_str()) != 0) {
    return Status::SystemError(Status::Operation::kRenameFile, path_, errno);
  }
  backupPath_.clear();
  Leave(slot_);
  slot_ = -1;
  return SyncDirectoryOf(path_);
}

void FileBackup::Discard() {
  absent_ = false;
  if (backupPath_.empty()) return;
  // A second name that cannot be removed is a leftover the next run that
  // holds the model's lock removes.
  unlink(backupPath_.c_str());
  backupPath_.clear();
  Leave(slot_);
  slot_ = -1;
}

void FileBackup::OutliveRun() {
  Leave(slot_);
  slot_ = -1;
}
