// A fresh temporary directory per test, removed with everything in it when
// the test ends; stands in for the installation root.
#ifndef TESTS_SUPPORT_TEMP_TREE_H
#define TESTS_SUPPORT_TEMP_TREE_H

#include <string>
#include <sys/types.h>
#include <vector>

class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& Root() const { return root_; }
  // Absolute path of a path relative to the root.
  std::string Path(const std::string& relative) const;

  // Writes a file (creating its directories) and gives it the mode.
  void Write(const std::string& relative, const std::string& contents, mode_t mode = 0644) const;
  void MakeDir(const std::string& relative) const;
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // Permission bits of the file.
  mode_t Mode(const std::string& relative) const;
  // The model's lock file, which every run makes in inf/ and leaves there:
  // no data file, so List leaves it out (its tests look at it by name).
  static constexpr char kModelLockName[] = ".nvlabelkit.lock";
  // Names in a directory, sorted, without "." and "..", nor the lock file.
  std::vector<std::string> List(const std::string& relative) const;

 private:
  std::string root_;
};

#endif
