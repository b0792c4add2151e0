// Replaces a data file whole: the new contents go to a temporary file
// beside it, which takes the file's name only once complete and synced, so
// the name never holds a partly written file; the directory is synced after
// the rename, so the change outlasts a power loss once reported done.
#ifndef FILE_REPLACE_H
#define FILE_REPLACE_H

#include <cstdio>
#include <string>
#include <sys/types.h>

#include "status.h"

// Syncs the directory that holds path (its directory part, or "."), so that
// a rename or removal in it is on disk.
Status SyncDirectoryOf(const std::string& path);
// The directory part of path, or ".".
std::string DirectoryOf(const std::string& path);

// The temporary copies' names: ".<file name>" + kTemporaryTag + six random
// characters, a name no one else would give a file. Backups (FileBackup)
// are named alike with kBackupTag.
inline constexpr char kTemporaryTag[] = ".nvlabelkit-tmp-";
inline constexpr char kBackupTag[] = ".nvlabelkit-old-";

// Whether name (without directory) is one of those temporaries or backups.
bool IsTemporaryName(const std::string& name);

// Removes the temporaries in dir: leftovers of killed runs, and the entry
// named also when there is one (another leftover, found in the same pass).
// Only a run that holds the model's exclusive lock may call it, as then no
// live run owns one. Removes what it can; returns how many it removed.
int RemoveLeftoverTemporaries(const std::string& dir, const std::string& also = "");

// A replacement in progress is removed when the program is ended by
// SIGINT, SIGTERM or SIGHUP; the signal then ends it as it would have.
class FileReplacement {
 public:
  FileReplacement() = default;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();  // discards a replacement that was not committed

  // Creates the temporary file exclusively (never through an existing file
  // or link); stream() then takes the new contents.
  // mode is the one the new contents get when finished; kKeptMode keeps
  // the mode of the file they replace, without write permission for group
  // and others (other users must not change what root's runs and the
  // print filter read), and gives a new file 0644.
  static constexpr mode_t kKeptMode = static_cast<mode_t>(-1);
  Status Begin(const std::string& path, mode_t mode = kKeptMode);
  FILE* stream() const { return fp_; }

  // Writes length bytes to the stream, keeping the system's reason of the
  // first write that fails for Commit to report.
  void Write(const char* data, size_t length);

  // Flushes, syncs and closes the new contents and gives them their mode,
  // without giving them the file's name yet: a change made of several
  // steps has the new contents safe on disk before its other steps, and
  // names them last. On a failure the temporary file is removed.
  Status Finish();

  // Finishes the new contents (when Finish was not called), renames them
  // over the file and syncs its directory. On a failure up to the rename
  // the temporary file is removed and the file left as it was; when only
  // the directory sync fails, the file already holds the new contents,
  // which a crash may still take back.
  Status Commit();
  // The same without the directory sync, for a change that renames several
  // files and then syncs each of their directories once.
  Status Rename();

  // Closes and removes the temporary file.
  void Abort();

  const std::string& TempPath() const { return tempPath_; }

 private:
  std::string path_;
  std::string tempPath_;
  FILE* fp_ = nullptr;
  bool finished_ = false;
  int writeError_ = 0;
  mode_t mode_ = 0644;
  int slot_ = -1;  // where the signal handler finds the temporary's name
};

// The old contents of a data file, kept under a second name (a hard link
// named like the temporaries) while a change that may have to be taken back
// is under way: renaming it over the file brings them back whole, needing
// no room on the disk and no rewrite that could fail halfway. Removed like
// the temporaries when a signal ends the run.
class FileBackup {
 public:
  FileBackup() = default;
  FileBackup(const FileBackup&) = delete;
  FileBackup& operator=(const FileBackup&) = delete;
  ~FileBackup();  // removes the second name

  // Gives the file at path its second name. A file that is not there is
  // remembered as absent: restoring then removes what stands there.
  Status Keep(const std::string& path);
  // Puts the old contents back under the file's name.
  Status Restore();
  // Removes the second name: the change stands.
  void Discard();
  // From now on a signal that ends the run leaves the second name: a
  // journal names it, and the next run needs it to take the change back.
  void OutliveRun();

  const std::string& path() const { return path_; }
  // The second name; empty when the file was not there.
  const std::string& backup_path() const { return backupPath_; }

 private:
  std::string path_;
  std::string backupPath_;
  bool absent_ = false;  // the file was not there: restoring removes it
  int slot_ = -1;
};

#endif
