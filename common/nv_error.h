// Error reporting of the settings tool: a step returns an NvStatus to its
// flow, and the flow prints it once, as the fixed message of its code on
// standard error; the code is the program's exit status.
#ifndef NV_ERROR_H
#define NV_ERROR_H

#include <string>
#include <utility>
#include <vector>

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

// How a step of the settings tool ended: done, or the code of its failure
// with the text its message shows (a path, an option and its value) and
// the system's reason behind it, which the fixed messages do not show.
// Notes are further lines for standard error, printed after the message
// (also for a step that is done).
class NvStatus {
 public:
  static NvStatus Ok() { return NvStatus(); }
  // The message's form without text.
  static NvStatus Error(NvErrorCode code, int systemError = 0) {
    return NvStatus(code, false, std::string(), systemError);
  }
  static NvStatus Error(NvErrorCode code, std::string text, int systemError = 0) {
    return NvStatus(code, true, std::move(text), systemError);
  }

  bool ok() const { return code_ == 0; }
  int code() const { return code_; }
  bool has_text() const { return hasText_; }
  const std::string& text() const { return text_; }
  int system_error() const { return systemError_; }
  const std::vector<std::string>& notes() const { return notes_; }

  // Adds "<what>: <system error>", as perror prints it.
  NvStatus& AddNote(const std::string& what, int systemError);

 private:
  NvStatus() = default;
  NvStatus(int code, bool hasText, std::string text, int systemError)
      : code_(code), hasText_(hasText), text_(std::move(text)), systemError_(systemError) {}

  int code_ = 0;
  bool hasText_ = false;
  std::string text_;
  int systemError_ = 0;
  std::vector<std::string> notes_;
};

// A failure of code that names an option and its value: its text is
// "<first> <second>", cut to the 1024 characters a message holds.
NvStatus PairError(NvErrorCode code, const char* pszFirst, const char* pszSecond);

// Prints the status on standard error (its message, then its notes) and
// returns its code: 0 when it is done.
int ReportStatus(const NvStatus& status);

#endif
