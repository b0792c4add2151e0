// Trace hook, debug sink and debug log writer shared by the tools.
#ifndef DEBUG_TOOL_H
#define DEBUG_TOOL_H

#include <cstdarg>
#include <cstdio>

// Called on entry of the tools' functions and steps; does nothing.
void NvPrint(const char* pszSource, const char* pszFunction);

// Takes printf-style debug messages and discards them; returns 0.
int Debug_dummy(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// A debug log file: opened on the first message (appending, created when
// missing, never through a link) and kept open for the next ones.
class DebugLog {
 public:
  explicit DebugLog(const char* pszPath) : path_(pszPath) {}
  DebugLog(const DebugLog&) = delete;
  DebugLog& operator=(const DebugLog&) = delete;
  ~DebugLog();

  // Appends a message and flushes it; returns the number of characters
  // written. Ends the process with status 1 when the log cannot be opened
  // or written.
  int Printf(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
  int VPrintf(const char* pszFormat, va_list args) __attribute__((format(printf, 2, 0)));

 private:
  const char* path_;
  FILE* fp_ = nullptr;
};

// The log's fixed place.
extern const char kDebugLogPath[];

// Appends a message to the log at kDebugLogPath, as DebugLog::Printf.
int Debug_printf(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

#endif
