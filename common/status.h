// How a step ended: done, or what failed and why. A failure is built where
// it happens, with the errno of the call that failed, so that nothing reads
// errno frames later. Every program prints a Status in one place, through
// its own fixed message table, so the texts and exit statuses scripts
// match never depend on how a step reports.
#ifndef STATUS_H
#define STATUS_H

#include <string>
#include <utility>
#include <vector>

class Status {
 public:
  enum class Kind : unsigned char {
    kOk,
    kNotFound,        // what the step looks for is not there
    kSystemError,     // a system call failed: operation on path, system_error
    kProgramExited,   // a program the step ran ended with status detail
    kProgramSignaled, // a program the step ran was ended by signal detail
    kFailed,          // refused or failed for the reason code and text give
  };
  // What the step was doing when a system call failed.
  enum class Operation : unsigned char {
    kNone,
    kAccessFile,    // reading, writing or replacing the file at path
    kLock,          // locking the directory or file at path
    kStartProgram,  // starting the program at path
    kWaitProgram,   // waiting for the program at path
    kRemoveFile,    // removing the file at path
    kRenameFile,    // moving the file at path aside or back
  };

  Status() = default;

  static Status Ok() { return Status(); }
  // Nothing there; code and text, when given, say what for the message.
  static Status NotFound(int code = 0) {
    Status status(Kind::kNotFound);
    status.code_ = code;
    return status;
  }
  static Status NotFound(int code, std::string text) {
    Status status = NotFound(code);
    status.SetText(std::move(text));
    return status;
  }
  // A system call failed with error (its errno, read right after it).
  static Status SystemError(Operation operation, std::string path, int error) {
    Status status(Kind::kSystemError);
    status.operation_ = operation;
    status.path_ = std::move(path);
    status.system_error_ = error;
    return status;
  }
  // The program at path ended with wait status raw (as waitpid gives it)
  // other than a clean exit 0.
  static Status ProgramEnded(std::string path, int raw);
  // A failure the tool words itself: code picks the message of its table
  // and text fills it, when the message has a form with text.
  static Status Failed(int code) {
    Status status(Kind::kFailed);
    status.code_ = code;
    return status;
  }
  static Status Failed(int code, std::string text) {
    Status status(Kind::kFailed);
    status.code_ = code;
    status.SetText(std::move(text));
    return status;
  }

  // Gives a system failure the tool's message code to be printed under.
  Status& WithCode(int code) {
    code_ = code;
    return *this;
  }
  // Adds a further line for standard error, "<what>: <system error>" as
  // perror prints it, shown after the message (also for a step that is
  // done: a backup that could not be removed, say).
  Status& AddNote(const std::string& what, int error);
  // Words a system failure in full, in place of "<path>: <system error>"
  // (a lock given up on names what holds it).
  Status& Explained(std::string text) {
    SetText(std::move(text));
    return *this;
  }
  // Adds a further line of text for standard error.
  Status& WithNote(const std::string& line) {
    notes_.push_back(line);
    return *this;
  }
  // The report a refusal prints on standard output before its line on
  // standard error, where the tool's published output has one.
  Status& WithReport(std::string report) {
    report_ = std::move(report);
    return *this;
  }

  bool ok() const { return kind_ == Kind::kOk; }
  bool not_found() const { return kind_ == Kind::kNotFound; }
  // Neither done nor merely not there.
  bool failed() const { return kind_ != Kind::kOk && kind_ != Kind::kNotFound; }
  Kind kind() const { return kind_; }
  int code() const { return code_; }
  Operation operation() const { return operation_; }
  const std::string& path() const { return path_; }
  int system_error() const { return system_error_; }
  int detail() const { return detail_; }
  bool has_text() const { return has_text_; }
  const std::string& text() const { return text_; }
  const std::vector<std::string>& notes() const { return notes_; }
  const std::string& report() const { return report_; }

 private:
  explicit Status(Kind kind) : kind_(kind) {}
  void SetText(std::string text) {
    has_text_ = true;
    text_ = std::move(text);
  }

  Kind kind_ = Kind::kOk;
  Operation operation_ = Operation::kNone;
  int code_ = 0;
  int system_error_ = 0;
  int detail_ = 0;
  bool has_text_ = false;
  std::string path_;
  std::string text_;
  std::vector<std::string> notes_;
  std::string report_;
};

// Text as it may stand inside a one-line message: control bytes written as
// \n, \t, \r or \xHH; bytes past limit left out and "..." put instead.
std::string Printable(const std::string& text, size_t limit = std::string::npos);

// What a failure is, worded for a one-line message: "<path>: <system
// error>", "cannot start <path>: <system error>", "<path> ended with status
// 3", or the failure's own text.
std::string DescribeFailure(const Status& status);

#endif
