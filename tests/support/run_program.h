// Runs a built executable as a child process under any program name and
// collects what it did: exit status, standard output and standard error.
#ifndef TESTS_SUPPORT_RUN_PROGRAM_H
#define TESTS_SUPPORT_RUN_PROGRAM_H

#include <map>
#include <string>
#include <vector>

struct RunResult {
  int status = -1;      // exit status, or 128 + signal when killed
  std::string out;      // standard output
  std::string err;      // standard error
};

// Runs executable with argv (argv[0] is the program name the child sees),
// with the current environment plus env (an empty value removes a variable).
RunResult RunProgram(const std::string& executable, const std::vector<std::string>& argv,
                     const std::map<std::string, std::string>& env = {});

// A watchdog's bound for a run that takes well under a second: the seconds
// given, times 4 in a build under the sanitizers, whose runs are many times
// slower on a busy machine.
constexpr int WatchdogSeconds(int seconds) {
#ifdef NV_TESTS_SANITIZED
  return seconds * 4;
#else
  return seconds;
#endif
}

#endif
