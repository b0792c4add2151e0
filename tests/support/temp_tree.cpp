/*
 * Builds a uniquely named directory and serves file operations on paths below it. The constructor
 * must succeed before anything else, since the other methods prefix root_ to their argument.
 * Failed operations throw with the errno text, while Exists answers false and the destructor
 * ignores errors.
 */
#include "temp_tree.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

int RemoveEntry(const char* path, const struct stat*, int type, struct FTW*) {
  // Directories made read-only by a test must still be removable. Only
  // directories: chmod follows a symbolic link, and a test's links point
  // at the built programs.
  if (type == FTW_DP) chmod(path, 0700);
  // A nonzero result from remove stops the nftw walk.
  return remove(path);
}

}  // namespace

TempTree::TempTree() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") +
                        "/nvkit-test-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  if (mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp");
  root_ = pattern;
}

// FTW_DEPTH visits contents before their directory, as remove needs it empty; FTW_PHYS keeps the
// walk from following links.
TempTree::~TempTree() { nftw(root_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }

std::string TempTree::Path(const std::string& relative) const { return root_ + "/" + relative; }

void TempTree::MakeDir(const std::string& relative) const {
  std::string path = root_;
  std::stringstream parts(relative);
  std::string part;
  // For "a/b" this makes root_/a, then root_/a/b; empty parts from leading or doubled slashes are
  // skipped.
  while (std::getline(parts, part, '/')) {
    if (part.empty()) continue;
    path += "/" + part;
    // EEXIST is accepted so that calls can share parents.
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) Fail("mkdir " + path);
  }
}

void TempTree::Write(const std::string& relative, const std::string& contents, mode_t mode) const {
  size_t slash = relative.rfind('/');
  if (slash != std::string::npos) MakeDir(relative.substr(0, slash));
  std::string path = Path(relative);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  out.close();
  // Checked after close, which flushes, so late write errors are caught too.
  if (!out) Fail("write " + path);
  // Unlike a mode given at creation, chmod is not reduced by the umask.
  if (chmod(path.c_str(), mode) != 0) Fail("chmod " + path);
}

std::string TempTree::Read(const std::string& relative) const {
  std::ifstream in(Path(relative), std::ios::binary);
  if (!in) Fail("read " + Path(relative));
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

bool TempTree::Exists(const std::string& relative) const {
  struct stat st;
  // lstat looks at the link itself, so a dangling link exists.
  return lstat(Path(relative).c_str(), &st) == 0;
}

mode_t TempTree::Mode(const std::string& relative) const {
  struct stat st;
  if (lstat(Path(relative).c_str(), &st) != 0) Fail("stat " + Path(relative));
  // The mask drops the file type but keeps setuid, setgid and sticky bits.
  return st.st_mode & 07777;
}

std::vector<std::string> TempTree::List(const std::string& relative) const {
  std::vector<std::string> names;
  DIR* dir = opendir(Path(relative).c_str());
  if (dir == nullptr) Fail("opendir " + Path(relative));
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != ".." && name != kModelLockName) names.push_back(name);
  }
  closedir(dir);
  // readdir promises no order.
  std::sort(names.begin(), names.end());
  return names;
}
