/*
 * Supports the fuzz targets with files, argument lists and checks. Failures go to Report(), which
 * yields the stream saved by MuteProgramOutput, or stderr before that call, and then end the
 * process with abort. ReadFile instead hands a failure to its caller through ok. The scratch
 * directory is made once and shared by later calls through g_scratch.
 */
#include "fuzz_support.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <ftw.h>
#include <unistd.h>

namespace fuzz {

namespace {

// Where checks report; the original standard error even after muting.
FILE* g_report = nullptr;

FILE* Report() { return g_report != nullptr ? g_report : stderr; }

// Returns 0 even when the removal fails, because any other value would end the nftw walk and leave
// the rest behind.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  std::remove(path);
  return 0;
}

std::string* g_scratch = nullptr;

void RemoveScratch() {
  // FTW_DEPTH visits a directory after its contents, since remove needs it empty; FTW_PHYS keeps
  // symbolic links from being followed out of the tree.
  if (g_scratch != nullptr) nftw(g_scratch->c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace

const std::string& ScratchDir() {
  if (g_scratch == nullptr) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") +
                          "/nvfuzz.XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern holds the real directory name
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
      std::fprintf(Report(), "fuzz: cannot make a scratch directory from %s: %s\n",
                   pattern.c_str(), std::strerror(errno));
      std::abort();
    }
    g_scratch = new std::string(pattern);
    std::atexit(RemoveScratch);
  }
  return *g_scratch;
}

void WriteFile(const std::string& path, const void* data, size_t size) {
  FILE* fp = std::fopen(path.c_str(), "wb");
  bool ok = fp != nullptr && (size == 0 || std::fwrite(data, 1, size, fp) == size);
  // Buffered bytes may reach the file only here, so a failed close counts as a failed write.
  if (fp != nullptr && std::fclose(fp) != 0) ok = false;
  if (!ok) {
    std::fprintf(Report(), "fuzz: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    std::abort();
  }
}

void WriteFile(const std::string& path, const std::string& text) {
  WriteFile(path, text.data(), text.size());
}

std::string ReadFile(const std::string& path, bool* ok) {
  std::string contents;
  FILE* fp = std::fopen(path.c_str(), "rb");
  *ok = fp != nullptr;
  if (fp == nullptr) return contents;
  char buffer[4096];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, fp)) > 0) contents.append(buffer, count);
  if (std::ferror(fp) != 0) *ok = false;
  std::fclose(fp);
  return contents;
}

std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  Require(d != nullptr, "a scratch directory can be listed");
  while (const struct dirent* entry = readdir(d)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      names.emplace_back(entry->d_name);
    }
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> SplitAtNul(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces;
  if (size == 0) return pieces;
  const char* text = reinterpret_cast<const char*>(data);
  size_t start = 0;
  // Running on to i == size closes the last piece: for "a\0", i = 1 gives "a" and i = 2 gives "".
  for (size_t i = 0; i <= size; ++i) {
    if (i == size || text[i] == '\0') {
      pieces.emplace_back(text + start, i - start);
      start = i + 1;
    }
  }
  return pieces;
}

ArgList::ArgList(const char* program, const uint8_t* data, size_t size) {
  std::vector<std::string> texts = SplitAtNul(data, size);
  texts.insert(texts.begin(), program);
  for (const std::string& text : texts) {
    // The block has no spare byte, so a sanitizer can catch a read past the closing NUL.
    args_.emplace_back(new char[text.size() + 1]);
    std::memcpy(args_.back().get(), text.c_str(), text.size() + 1);
  }
  argv_.reset(new char*[args_.size() + 1]);
  // These pointers borrow the blocks in args_, so they are valid only while the ArgList lives.
  for (size_t i = 0; i < args_.size(); ++i) argv_[i] = args_[i].get();
  argv_[args_.size()] = nullptr;
}

void MuteProgramOutput() {
  if (g_report != nullptr) return;
  // Must be saved before stderr is replaced below; a non-null g_report also marks the muting as
  // done.
  g_report = stderr;
  if (std::freopen("/dev/null", "w", stdout) == nullptr) {
    std::fprintf(g_report, "fuzz: cannot mute standard output\n");
    std::abort();
  }
  // The program writes its messages through the stderr stream; the fuzzer
  // keeps its own copy of the original stream and the sanitizers write to
  // descriptor 2, so only the program's messages are silenced.
  FILE* sink = std::fopen("/dev/null", "w");
  if (sink == nullptr) {
    std::fprintf(g_report, "fuzz: cannot open /dev/null\n");
    std::abort();
  }
  stderr = sink;
}

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(Report(), "fuzz: check failed: %s\n", what);
  std::fflush(Report());
  std::abort();
}

}  // namespace fuzz
