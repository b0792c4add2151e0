/*
 * Turns wait statuses and errno values into Status data, and that data into one-line English.
 * ProgramEnded splits a raw wait status into a kind and a detail number, and DescribeFailure later
 * words that pair, so the raw value itself is not kept. Paths pass through Printable on their way
 * into a message, while text a caller supplied is returned as it stands.
 */
#include "status.h"

#include <cstdio>
#include <cstring>
#include <sys/wait.h>

Status Status::ProgramEnded(std::string path, int raw) {
  // The same test picks kind and detail, so they agree: a program that exits with 3 gives
  // kProgramExited and 3, one ended by SIGKILL gives kProgramSignaled and 9.
  Status status(WIFSIGNALED(raw) ? Kind::kProgramSignaled : Kind::kProgramExited);
  status.path_ = std::move(path);
  status.detail_ = WIFSIGNALED(raw) ? WTERMSIG(raw) : WEXITSTATUS(raw);
  return status;
}

Status& Status::AddNote(const std::string& what, int error) {
  notes_.push_back(what + ": " + std::strerror(error));
  return *this;
}

// The limit counts bytes of the input, not of the result: a, line feed, b with limit 2 gives
// a\n... although that is longer than 2.
std::string Printable(const std::string& text, size_t limit) {
  std::string shown;
  for (size_t i = 0; i < text.size() && i < limit; ++i) {
    // Unsigned, since a negative char from a UTF-8 sequence would pass the test for less than 0x20
    // and be escaped.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      shown += escaped;
    } else {
      shown += static_cast<char>(c);
    }
  }
  if (text.size() > limit) shown += "...";
  return shown;
}

std::string DescribeFailure(const Status& status) {
  const std::string path = Printable(status.path());
  const std::string reason = std::strerror(status.system_error());
  switch (status.kind()) {
    case Status::Kind::kProgramExited:
      return path + " ended with status " + std::to_string(status.detail());
    case Status::Kind::kProgramSignaled: {
      const char* name = strsignal(status.detail());
      return path + " ended by signal " + std::to_string(status.detail()) +
             (name != nullptr ? std::string(" (") + name + ")" : std::string());
    }
    case Status::Kind::kSystemError:
      if (status.has_text()) return status.text();
      switch (status.operation()) {
        case Status::Operation::kLock: return "cannot lock " + path + ": " + reason;
        case Status::Operation::kStartProgram: return "cannot start " + path + ": " + reason;
        case Status::Operation::kWaitProgram: return "cannot wait for " + path + ": " + reason;
        case Status::Operation::kRemoveFile: return "cannot remove " + path + ": " + reason;
        case Status::Operation::kRenameFile: return "cannot rename " + path + ": " + reason;
        case Status::Operation::kAccessFile:
        case Status::Operation::kNone: return path + ": " + reason;
      }
      break;
    case Status::Kind::kNotFound:
    case Status::Kind::kFailed:
      if (status.has_text()) return status.text();
      break;
    case Status::Kind::kOk:
      break;
  }
  return "failed";
}
