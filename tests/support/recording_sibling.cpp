// Stands in for a model's nvsizetoolcups in the tests: appends the
// arguments of each call that changes the queue to the file named by
// SIBLING_RECORD (one call per line, arguments separated by a 0x1F byte),
// and its standard input, when it has a request there, to that file with
// ".in" added (one call per line, line feeds written as 0x1E), and ends
// with the status given by SIBLING_STATUS (0 when unset), so a test can
// check exactly what the paper size tool asked for and make the call fail.
// The question "-P <queue> -state" is answered, not recorded: the queue is
// there with a PPD and has none of the labels asked about.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

namespace {

bool Append(const char* path, const std::string& line) {
  FILE* fp = std::fopen(path, "a");
  return fp != nullptr && std::fputs(line.c_str(), fp) >= 0 && std::fclose(fp) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* status = std::getenv("SIBLING_STATUS");
  const int ending = status != nullptr ? std::atoi(status) : 0;
  const bool request = std::getenv("NV_LABEL_REQUEST") != nullptr;
  const bool state = argc == 4 && std::strcmp(argv[3], "-state") == 0;
  std::string input;
  if (state || request) {
    input.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  }
  if (state) {
    if (ending != 0) return ending;
    std::string answer = "queue\tok\n";
    for (size_t start = 0; start < input.size();) {
      const size_t end = input.find('\n', start);
      const std::string line = input.substr(start, end - start);
      start = end == std::string::npos ? input.size() : end + 1;
      if (line.rfind("NvL", 0) == 0) answer += "label\t" + line.substr(0, 15) + "\tabsent\n";
    }
    std::fputs(answer.c_str(), stdout);
    return 0;
  }
  const char* record = std::getenv("SIBLING_RECORD");
  if (record != nullptr) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
      if (i > 1) line += '\x1f';
      line += argv[i];
    }
    if (!Append(record, line + "\n")) return 99;
    std::string in = input;
    for (char& c : in) {
      if (c == '\n') c = '\x1e';
    }
    if (request && !Append((std::string(record) + ".in").c_str(), in + "\n")) return 99;
  }
  return ending;
}
