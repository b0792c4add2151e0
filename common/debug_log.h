// The debug log writer: printf-style messages appended to a log file. The
// programs do not log (their debug messages go to Debug_dummy); the writer
// is offered to code built on the kit, which may put it in the sink's place.
#ifndef DEBUG_LOG_H
#define DEBUG_LOG_H

#include <cstdarg>
#include <cstdio>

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
