// Starts the spooler-side sibling program nvsizetoolcups of a model.
#ifndef SIBLING_TOOL_H
#define SIBLING_TOOL_H

#include <chrono>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "status.h"

using Environment = std::vector<std::pair<std::string, std::string>>;

// How long a run lets the program take, all its own bounded waits included
// (the queue's lock, a printing job, the go-ahead, the server's answers):
// past it the program is stopped and the run fails saying so.
inline constexpr int kSiblingSeconds = 300;
// Shortens that bound, for tests: 1 to 300, digits only; else ignored.
inline constexpr char kSiblingWaitVariable[] = "NV_SIBLING_SECONDS";
int SiblingSeconds();

// Runs the program at path with args, each passed literally as one
// argument (no shell), sharing standard input, output and error, and waits
// for it; env holds variables set for it on top of the tool's own
// environment, which it gets without the kit's own NV_ variables (but the
// wait bound NV_QUEUE_WAIT_SECONDS): what the program is asked is what
// the caller builds, never what the caller's caller left lying about.
// Done only when it ends normally with exit status 0; otherwise the result
// tells whether it could not be started or waited for, or with which
// status or signal it ended.
Status RunSiblingTool(const std::string& path, const std::vector<std::string>& args,
                      const Environment& env = {});

// The same, with input as its standard input and its standard output
// collected in output (standard error still shared).
Status RunSiblingTool(const std::string& path, const std::vector<std::string>& args,
                      const std::string& input, std::string& output);
Status RunSiblingTool(const std::string& path, const std::vector<std::string>& args,
                      const Environment& env, const std::string& input, std::string& output);

// A run of the program that the tool talks with in turns: what it writes
// to the program's standard input, what the program answers, and so on,
// until the tool closes the input and waits for the end (standard error
// shared). A session that is let go while the program runs closes its
// input and waits for it.
class SiblingSession {
 public:
  SiblingSession() = default;
  SiblingSession(const SiblingSession&) = delete;
  SiblingSession& operator=(const SiblingSession&) = delete;
  ~SiblingSession();

  Status Start(const std::string& path, const std::vector<std::string>& args,
               const Environment& env);
  // Writes text to the program's input; a program that stopped reading is
  // not a failure here (its end tells).
  Status Write(const std::string& text);
  // Closes the program's input: it reads to its end.
  void EndInput();
  // Reads the program's output up to and with a line that is last_line
  // (without its line feed), or to its end; false in reached at the end.
  Status ReadUntil(const std::string& last_line, std::string& output, bool& reached);
  // Closes the input, reads what the program still prints into output and
  // waits for its end: done only for a clean exit 0.
  Status Finish(std::string& output);

  bool running() const { return pid_ > 0; }

 private:
  // Stops the program that ran past the deadline.
  Status Overdue();

  std::string path_;
  std::chrono::steady_clock::time_point deadline_;
  int seconds_ = kSiblingSeconds;
  pid_t pid_ = -1;
  int in_ = -1;   // the program's standard input
  int out_ = -1;  // its standard output
};

#endif
