// How a stage of a paper size run ended, with what is needed to say why it
// failed: the step, the path it worked on and the system's reason. The
// command flow turns it into the one line it prints on standard error.
#ifndef STAGE_RESULT_H
#define STAGE_RESULT_H

#include <string>

struct StageResult {
  enum Outcome {
    kDone,
    kNotFound,  // what the stage looks for is not there (a label, a file)
    kFailed,
  };
  enum Step {
    kNoStep,
    kFile,            // reading or replacing the file at path; value is errno
    kLock,            // locking the directory at path; value is errno
    kStartProgram,    // starting the program at path; value is errno
    kWaitProgram,     // waiting for it; value is errno
    kProgramStatus,   // it exited with status value
    kProgramSignal,   // it was ended by signal value
    kRemoveFile,      // removing the file at path; value is errno
  };

  Outcome outcome = kDone;
  Step step = kNoStep;
  std::string path;
  int value = 0;

  static StageResult Done() { return {}; }
  static StageResult NotFound() { return {kNotFound, kNoStep, "", 0}; }
  static StageResult Failed(Step step, const std::string& path, int value) {
    return {kFailed, step, path, value};
  }
  bool failed() const { return outcome == kFailed; }
};

// What failed and why, for a message: "<path>: <system error>",
// "cannot start <path>: <system error>", "<path> ended with status 3", ...
std::string DescribeFailure(const StageResult& result);

// Text as it may stand inside a one-line message: control bytes written as
// \n, \t, \r or \xHH; bytes past limit left out and "..." put instead.
std::string Printable(const std::string& text, size_t limit = std::string::npos);

#endif
