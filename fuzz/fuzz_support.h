// Helpers shared by the fuzz targets: a private scratch directory per
// process, whole-file reads and writes, argument lists cut from an input,
// and checks that stop the run with a message the fuzzer keeps.
#ifndef FUZZ_SUPPORT_H
#define FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fuzz {

// A directory of this process's own, made on first use under $TMPDIR (or
// /tmp) and removed with its contents when the process ends normally.
const std::string& ScratchDir();

// Replaces the file's contents; stops the run when that fails.
void WriteFile(const std::string& path, const void* data, size_t size);
void WriteFile(const std::string& path, const std::string& text);

// The file's contents; false in ok when it cannot be read.
std::string ReadFile(const std::string& path, bool* ok);

// Names in the directory, "." and ".." left out, sorted.
std::vector<std::string> ListDir(const std::string& dir);

// The input cut at its NUL bytes: n NUL bytes give n + 1 pieces, so an
// empty input gives no piece at all but "a\0" gives "a" and "".
std::vector<std::string> SplitAtNul(const uint8_t* data, size_t size);

// A program's argument vector: the program name, then the input's pieces
// (SplitAtNul), each in a writable copy of its exact size, with the
// closing null pointer.
class ArgList {
 public:
  ArgList(const char* program, const uint8_t* data, size_t size);
  int argc() const { return static_cast<int>(args_.size()); }
  char** argv() const { return argv_.get(); }

 private:
  std::vector<std::unique_ptr<char[]>> args_;
  std::unique_ptr<char*[]> argv_;
};

// Sends what the program under test prints to /dev/null, once. The
// fuzzer's own messages and the sanitizers' reports still reach the
// original standard error.
void MuteProgramOutput();

// Stops the run with a message when the condition does not hold.
void Require(bool condition, const char* what);

}  // namespace fuzz

#endif
