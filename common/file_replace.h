// Replaces a data file whole: the new contents go to a temporary file
// beside it, which takes the file's name only once complete and synced, so
// the name never holds a partly written file; the directory is synced after
// the rename, so the change outlasts a power loss once reported done.
#ifndef FILE_REPLACE_H
#define FILE_REPLACE_H

#include <cstdio>
#include <string>

#include "status.h"

// Syncs the directory that holds path (its directory part, or "."), so that
// a rename or removal in it is on disk.
Status SyncDirectoryOf(const std::string& path);

class FileReplacement {
 public:
  FileReplacement() = default;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();  // discards a replacement that was not committed

  // Creates the temporary file exclusively (never through an existing file
  // or link); stream() then takes the new contents.
  Status Begin(const std::string& path);
  FILE* stream() const { return fp_; }

  // Writes length bytes to the stream, keeping the system's reason of the
  // first write that fails for Commit to report.
  void Write(const char* data, size_t length);

  // Flushes, syncs and closes the new contents, gives them mode 0666,
  // renames them over the file and syncs its directory. On a failure up to
  // the rename the temporary file is
  // removed and the file left as it was; when only the directory sync
  // fails, the file already holds the new contents, which a crash may
  // still take back.
  Status Commit();

  // Closes and removes the temporary file.
  void Abort();

  const std::string& TempPath() const { return tempPath_; }

 private:
  std::string path_;
  std::string tempPath_;
  FILE* fp_ = nullptr;
  int writeError_ = 0;
};

#endif
