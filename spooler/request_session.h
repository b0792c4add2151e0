// A change asked for in two steps by one run of the program, so that the
// paper size tool starts it once per change: on standard input the request
// (queue_request.h), the labels to be asked about ("ask\t<label line>",
// handed_labels.h) and "state"; the program answers what the queue holds
// (state_answer.h) and a last line "ready", holding the queue's lock, and
// waits for "go" to make the change, then says "done" once it holds,
// before it ends. The end of the input instead of "go"
// calls the change off: nothing is changed and the program ends with
// kCalledOff. A request ending in "now" instead is made at once; one that
// ends with neither was cut short, and is called off.
#ifndef REQUEST_SESSION_H
#define REQUEST_SESSION_H

#include <string>

// The status of a run whose change was called off.
inline constexpr int kCalledOff = 3;

// How long the program waits for "go" after its answer.
inline constexpr int kGoAheadSeconds = 60;

class RequestInput {
 public:
  explicit RequestInput(int fd) : fd_(fd) {}

  // How a request's input ends: "state" (asked in two steps), "now" (made
  // at once) or the end of the input, which calls it off.
  enum class Ending { kState, kNow, kCutShort };
  // Reads up to "state", "now" or the end: the request's lines into
  // request, the asked labels as label lines into labels. False with the
  // system's reason in error when the input cannot be read, or with error
  // 0 when an "ask" line holds no label line.
  bool ReadRequest(std::string& request, std::string& labels, Ending& ending, int& error);

  // After the answer: true when the next line is "go" within seconds.
  bool GoAhead(int seconds);

 private:
  // The next line without its line feed; false at the end, on a failure
  // or after timeout_ms (negative: no bound).
  bool NextLine(std::string& line, int timeout_ms, int& error);

  int fd_;
  std::string buffer_;
  bool ended_ = false;
};

#endif
