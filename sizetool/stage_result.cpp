/*
 * Words a failed stage for the one-line message. DescribeFailure picks the sentence by step and
 * reads value as an errno, an exit status or a signal number accordingly; the path goes through
 * Printable first, so a newline in a file name cannot split the message.
 */
#include "stage_result.h"

#include <cstdio>
#include <cstring>

std::string DescribeFailure(const StageResult& result) {
  const std::string path = Printable(result.path);
  switch (result.step) {
    case StageResult::kFile:
      return path + ": " + std::strerror(result.value);
    case StageResult::kLock:
      return "cannot lock " + path + ": " + std::strerror(result.value);
    case StageResult::kStartProgram:
      return "cannot start " + path + ": " + std::strerror(result.value);
    case StageResult::kWaitProgram:
      return "cannot wait for " + path + ": " + std::strerror(result.value);
    case StageResult::kProgramStatus:
      return path + " ended with status " + std::to_string(result.value);
    case StageResult::kProgramSignal: {
      // strsignal may give null; the number then stands alone.
      const char* name = strsignal(result.value);
      return path + " ended by signal " + std::to_string(result.value) +
             (name != nullptr ? std::string(" (") + name + ")" : std::string());
    }
    case StageResult::kRemoveFile:
      return "cannot remove " + path + ": " + std::strerror(result.value);
    case StageResult::kNoStep:
      break;
  }
  return "failed";
}

// The limit counts bytes of text, not of the escaped result: "abcdef" with limit 4 gives
// "abcd...".
std::string Printable(const std::string& text, size_t limit) {
  std::string shown;
  for (size_t i = 0; i < text.size() && i < limit; ++i) {
    // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative values below 0x20 and
    // escaped.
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
