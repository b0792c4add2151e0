// The end of a run's standard output: what it printed must reach its
// reader, or the run is no success.
#ifndef STANDARD_OUTPUT_H
#define STANDARD_OUTPUT_H

#include <cstdio>
#include <string>

// Flushes standard output now (before a line on standard error that must
// come after it), keeping the reason of a failure for FinishStandardOutput.
void FlushStandardOutput();

// Flushes standard output. Returns nullptr when everything printed was
// written, else the reason for a message.
const char* FinishStandardOutput();

// A name as it may go to a terminal: control bytes (escape sequences that
// would move the cursor, retitle the window or worse) become "?". Output to
// a pipe or a file keeps its bytes; callers ask ToTerminal first.
std::string ForTerminal(const std::string& text);

// Whether the stream is a terminal.
bool ToTerminal(FILE* fp);

#endif
