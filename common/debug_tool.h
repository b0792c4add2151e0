// Trace hook and debug sink shared by the tools (the log writer that can
// take the sink's place is in debug_log.h). Both do nothing and are inline,
// so that a call costs nothing in the programs; they mark the places where
// a build that traces would hook in.
#ifndef DEBUG_TOOL_H
#define DEBUG_TOOL_H

// Called on entry of the tools' functions and steps; does nothing.
inline void NvPrint(const char*, const char*) {}

// Takes printf-style debug messages and discards them; returns 0.
__attribute__((format(printf, 1, 2))) inline int Debug_dummy(const char*, ...) { return 0; }

#endif
