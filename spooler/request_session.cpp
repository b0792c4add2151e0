/*
 * Splits the bytes of a file descriptor into lines and reads a two-step request from them.
 * ReadRequest takes lines up to the closing word, then GoAhead waits a bounded time for one more.
 * Both draw on NextLine, whose buffer outlives each call, so a "go" that came in the same block as
 * "state" is still found.
 */
#include "request_session.h"

#include "sibling_environment.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>

bool RequestInput::NextLine(std::string& line, int timeout_ms, int& error) {
  error = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const size_t end = buffer_.find('\n');
    if (end != std::string::npos) {
      line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return true;
    }
    // Tested after the search, so whole lines still buffered at the end of the input are handed
    // out first.
    if (ended_) {
      // What is left without a line feed is no line.
      line = buffer_;
      buffer_.clear();
      return false;
    }
    if (timeout_ms >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
      struct pollfd ready = {fd_, POLLIN, 0};
      // Less than a whole millisecond left counts as none; a negative time would make poll wait
      // without end.
      const int polled = left > 0 ? poll(&ready, 1, static_cast<int>(left)) : 0;
      if (polled < 0 && errno == EINTR) continue;
      if (polled < 0) {
        error = errno;
        return false;
      }
      if (polled == 0) return false;
    }
    char block[65536];
    const ssize_t got = read(fd_, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno;
      return false;
    }
    if (got == 0) ended_ = true;
    buffer_.append(block, static_cast<size_t>(got));
  }
}

bool RequestInput::ReadRequest(std::string& request, std::string& labels, Ending& ending,
                               int& error) {
  // Stands unless a closing word is met: input that just ends returns true with this ending.
  ending = Ending::kCutShort;
  std::string line;
  while (NextLine(line, -1, error)) {
    if (line == "state" || line + "\n" == kRequestNowLine) {
      ending = line == "state" ? Ending::kState : Ending::kNow;
      return true;
    }
    if (line.rfind("ask\t", 0) == 0) {
      labels += line.substr(4) + "\n";
    } else {
      request += line + "\n";
    }
  }
  // NextLine is false both at the end and on a failure; only error tells them apart.
  if (error != 0) return false;
  // A last line without its line feed is handed on as it is, for the
  // request's reader to refuse.
  request += line;
  return true;
}

bool RequestInput::GoAhead(int seconds) {
  std::string line;
  int error = 0;
  return NextLine(line, seconds * 1000, error) && line == "go";
}
