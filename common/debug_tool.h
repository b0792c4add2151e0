// Trace hook and debug sink shared by the tools (the log writer that can
// take the sink's place is in debug_log.h).
#ifndef DEBUG_TOOL_H
#define DEBUG_TOOL_H

// Called on entry of the tools' functions and steps; does nothing.
void NvPrint(const char* pszSource, const char* pszFunction);

// Takes printf-style debug messages and discards them; returns 0.
int Debug_dummy(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

#endif
