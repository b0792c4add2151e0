// Replaces a data file whole: the new contents go to a temporary file
// beside it, which takes the file's name only once complete and synced, so
// the name never holds a partly written file.
#ifndef FILEREPLACE_H
#define FILEREPLACE_H

#include <cstdio>
#include <string>

class FileReplacement {
 public:
  FileReplacement() = default;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();  // discards a replacement that was not committed

  // Creates the temporary file exclusively (never through an existing file
  // or link) and returns a stream to write the new contents to, or nullptr.
  FILE* Begin(const std::string& path);

  // Flushes, syncs and closes the new contents, gives them mode 0666 and
  // renames them over the file. On any failure the temporary file is
  // removed, the file is left as it was, and false is returned.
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
