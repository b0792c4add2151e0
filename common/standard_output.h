// The end of a run's standard output: what it printed must reach its
// reader, or the run is no success.
#ifndef STANDARD_OUTPUT_H
#define STANDARD_OUTPUT_H

// Flushes standard output now (before a line on standard error that must
// come after it), keeping the reason of a failure for FinishStandardOutput.
void FlushStandardOutput();

// Flushes standard output. Returns nullptr when everything printed was
// written, else the reason for a message.
const char* FinishStandardOutput();

#endif
