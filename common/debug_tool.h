// Trace hook, debug sink and debug log writer shared by the tools.
#ifndef DEBUG_TOOL_H
#define DEBUG_TOOL_H

// Called on entry of the tools' functions and steps; does nothing.
void NvPrint(const char* pszSource, const char* pszFunction);

// Takes printf-style debug messages and discards them; returns 0.
int Debug_dummy(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// Appends a message to the debug log and flushes it; returns the number of
// characters written. Ends the process with status 1 when the log cannot be
// opened or written.
int Debug_printf(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// The log's fixed place.
extern const char kDebugLogPath[];

// Points the writer at another log file and forgets the open one; for tests.
void Debug_UseLogPathForTest(const char* pszPath);

#endif
