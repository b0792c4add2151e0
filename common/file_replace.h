// Replaces a data file whole: the new contents go to a temporary file
// beside it, which takes the file's name only once complete and synced, so
// the name never holds a partly written file; the directory is synced after
// the rename, so the change outlasts a power loss once reported done.
#ifndef FILE_REPLACE_H
#define FILE_REPLACE_H

#include <cstdio>
#include <string>

// Syncs the directory that holds path (its directory part, or "."), so that
// a rename or removal in it is on disk. Returns 0, or -1 with errno set.
int SyncDirectoryOf(const std::string& path);

class FileReplacement {
 public:
  FileReplacement() = default;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();  // discards a replacement that was not committed

  // Creates the temporary file exclusively (never through an existing file
  // or link) and returns a stream to write the new contents to, or nullptr.
  FILE* Begin(const std::string& path);

  // Flushes, syncs and closes the new contents, gives them mode 0666,
  // renames them over the file and syncs its directory. Returns false with
  // errno set on any failure: up to the rename the temporary file is
  // removed and the file left as it was; when only the directory sync
  // fails, the file already holds the new contents, which a crash may
  // still take back.
  bool Commit();

  // Closes and removes the temporary file.
  void Abort();

  const std::string& TempPath() const { return tempPath_; }

 private:
  std::string path_;
  std::string tempPath_;
  FILE* fp_ = nullptr;
};

#endif
