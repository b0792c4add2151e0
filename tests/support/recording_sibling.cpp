// Stands in for a model's nvsizetoolcups in the tests: appends its
// arguments to the file named by NV_SIBLING_RECORD (one call per line,
// arguments separated by a 0x1F byte) and ends with the status given by
// NV_SIBLING_STATUS (0 when unset), so a test can check exactly what the
// paper size tool asked for and make the call fail.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const char* record = std::getenv("NV_SIBLING_RECORD");
  if (record != nullptr) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
      if (i > 1) line += '\x1f';
      line += argv[i];
    }
    line += '\n';
    FILE* fp = std::fopen(record, "a");
    if (fp == nullptr || std::fputs(line.c_str(), fp) < 0 || std::fclose(fp) != 0) return 99;
  }
  const char* status = std::getenv("NV_SIBLING_STATUS");
  return status != nullptr ? std::atoi(status) : 0;
}
