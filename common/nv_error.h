// Error reporting of the settings tool: one fixed message per code on
// standard error; the code comes back so a caller can report and return
// in one step.
#ifndef NV_ERROR_H
#define NV_ERROR_H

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

#endif
