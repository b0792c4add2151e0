// Error reporting of the settings tool: a step returns a Status to its
// flow, and the flow prints it once, as the fixed message of its code on
// standard error; the code is the program's exit status.
#ifndef NV_ERROR_H
#define NV_ERROR_H

#include <string>

#include "status.h"

enum NvErrorCode {
  kErrOpenFile = 1,
  kErrInvalidOption = 2,
  kErrException = 3,
  kErrSectionNotFound = 4,
  kErrPrinterName = 5,
  kErrPaperInfoFormat = 6,
  kErrPaperInfoMissing = 7,
  kErrModelUnsupported = 8,
  kErrMemory = 9,
  kErrPrintPhase = 10,
  kErrProhibitedItem = 11,
  kErrOutOfRange = 12,
};

// Prints the message of code (1 to 12) on standard error, with text where
// the code has a form with text, and returns code. Other codes print nothing.
int NvError(int code, const char* text);

// A failure of code that names an option and its value: its text is
// "<first> <second>", cut to the 1024 characters a message holds.
Status PairError(NvErrorCode code, const char* pszFirst, const char* pszSecond);

// A file the settings tool could not open, read or write: code 1 with the
// path, and the system's reason, which the fixed message does not show.
Status FileError(const std::string& path, int error);

// Prints the status on standard error (its message, the system's reason in
// a line "Reason: <text>" when a system call failed, then its notes) and
// returns its code, the exit status: 0 when it is done. A failure shows
// its text, or else its path, where the code's message has a form with
// text.
int ReportStatus(const Status& status);

#endif
