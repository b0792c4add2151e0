// Runs a fuzz target's entry point once on every file of the directories
// named on the command line, in name order: the seed corpus and the kept
// crash inputs replayed as a test in builds without the fuzzer. A
// directory that cannot be read, or holds no input, fails the run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// The input in a heap block of exactly its size, so that a sanitizer build
// catches a read past its end.
bool ReadInput(const std::string& path, std::unique_ptr<uint8_t[]>& data, size_t& size) {
  FILE* fp = std::fopen(path.c_str(), "rb");
  if (fp == nullptr) return false;
  std::string contents;
  char buffer[4096];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, fp)) > 0) contents.append(buffer, count);
  bool ok = std::ferror(fp) == 0;
  std::fclose(fp);
  size = contents.size();
  data.reset(new uint8_t[size]);
  std::memcpy(data.get(), contents.data(), size);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // The targets may silence the stderr stream; report through this one.
  FILE* report = stderr;
  if (argc < 2) {
    std::fprintf(report, "usage: %s <input directory>...\n", argv[0]);
    return 2;
  }
  size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    std::vector<std::string> paths;
    for (std::filesystem::directory_iterator it(argv[i], error), end; !error && it != end;
         it.increment(error)) {
      if (it->is_regular_file()) paths.push_back(it->path().string());
    }
    if (error) {
      std::fprintf(report, "cannot read directory '%s': %s\n", argv[i], error.message().c_str());
      return 1;
    }
    if (paths.empty()) {
      std::fprintf(report, "no input in directory '%s'\n", argv[i]);
      return 1;
    }
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
      std::unique_ptr<uint8_t[]> data;
      size_t size = 0;
      if (!ReadInput(path, data, size)) {
        std::fprintf(report, "cannot read input '%s'\n", path.c_str());
        return 1;
      }
      std::fprintf(report, "replaying %s (%zu bytes)\n", path.c_str(), size);
      std::fflush(report);
      LLVMFuzzerTestOneInput(data.get(), size);
      ++replayed;
    }
  }
  std::fprintf(report, "%zu inputs replayed\n", replayed);
  return 0;
}
