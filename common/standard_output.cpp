#include "standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The reason of the first flush that failed; 0 while none did.
int g_flushError = 0;

void Flush() {
  errno = 0;
  if (std::fflush(stdout) != 0 && g_flushError == 0) g_flushError = errno != 0 ? errno : EIO;
}

}  // namespace

void FlushStandardOutput() { Flush(); }

const char* FinishStandardOutput() {
  Flush();
  // Told once: a later run in the same process starts afresh.
  const int error = g_flushError;
  g_flushError = 0;
  if (error != 0) return std::strerror(error);
  // An earlier write failed inside the stream: its reason is gone by now.
  if (std::ferror(stdout) != 0) return "write error";
  return nullptr;
}

std::string ForTerminal(const std::string& text) {
  std::string shown = text;
  for (char& c : shown) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return shown;
}

bool ToTerminal(FILE* fp) { return isatty(fileno(fp)) == 1; }
