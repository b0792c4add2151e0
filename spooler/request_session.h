// A change asked for in two steps by one run of the program, so that the
// paper size tool starts it once per change: on standard input the request
// (queue_request.h), the labels to be asked about ("ask\t<label line>",
// handed_labels.h) and "state"; the program answers what the queue holds
// (state_answer.h) and a last line "ready", holding the queue's lock, and
// waits for "go" to make the change, then says "done" once it holds,
// before it ends. The end of the input instead of "go"
// calls the change off: nothing is changed and the program ends with
// kCalledOff. Without "state" the whole input is the request, made at once.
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

  // Reads up to "state" or the end: the request's lines into request, the
  // asked labels as label lines into labels; asks_state tells which ended
  // it. False with the system's reason in error when the input cannot be
  // read, or with error 0 when an "ask" line holds no label line.
  bool ReadRequest(std::string& request, std::string& labels, bool& asks_state, int& error);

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
