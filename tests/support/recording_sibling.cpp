// Stands in for a model's nvsizetoolcups in the tests: appends the
// arguments of each call that changes the queue to the file named by
// SIBLING_RECORD (one call per line, arguments separated by a 0x1F byte),
// and the request on its standard input, when NV_LABEL_REQUEST=1 says it
// has one, to that file with ".in" added (one call per line, line feeds
// written as 0x1E), and ends with the status given by SIBLING_STATUS (0
// when unset), so a test can check exactly what the paper size tool asked
// for and make the call fail. A request that asks for the queue's state
// ("state") is answered (the queue is there with a PPD and has none of the
// labels asked about, "ready" last) unless SIBLING_STATUS fails it there;
// the call is recorded only once the tool says "go", and one called off
// (the input ends instead) ends with status 3 unrecorded. A request made
// at once ends with "now"; one whose input ends before it was cut short,
// and ends with status 3 unrecorded too.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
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
  const char* requested = std::getenv("NV_LABEL_REQUEST");
  const bool request = requested != nullptr && std::strcmp(requested, "1") == 0;
  std::string input;
  if (request) {
    std::string line;
    bool asked = false, now = false;
    std::string answer = "queue\tok\n";
    while (std::getline(std::cin, line)) {
      if (line == "state") {
        asked = true;
        break;
      }
      if (line == "now") {
        now = true;
        break;
      }
      if (line.rfind("ask\t", 0) == 0) {
        answer += "label\t" + line.substr(4, 15) + "\tabsent\n";
      } else {
        input += line + "\n";
      }
    }
    if (asked) {
      if (ending != 0) return ending;
      std::fputs((answer + "ready\n").c_str(), stdout);
      std::fflush(stdout);
      if (!std::getline(std::cin, line) || line != "go") return 3;
    } else if (!now) {
      return 3;
    }
  }
  const char* record = std::getenv("SIBLING_RECORD");
  if (record != nullptr) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
      if (i > 1) line += '\x1f';
      line += argv[i];
    }
    if (!Append(record, line + "\n")) return 99;
    for (char& c : input) {
      if (c == '\n') c = '\x1e';
    }
    if (request && !Append((std::string(record) + ".in").c_str(), input + "\n")) return 99;
  }
  return ending;
}
