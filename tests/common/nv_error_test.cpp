#include "nv_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>

namespace {

struct ErrorCase {
  int code;
  const char* text;
  const char* expected;
};

// The case as its test is listed.
void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << "code " << c.code << ", ";
  if (c.text != nullptr) {
    *os << "\"" << c.text << "\"";
  } else {
    *os << "no text";
  }
}

class NvErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(NvErrorTest, PrintsTheCodesMessageOnStandardErrorAndReturnsTheCode) {
  const ErrorCase& c = GetParam();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(NvError(c.code, c.text), c.code);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Codes, NvErrorTest,
    ::testing::Values(
        ErrorCase{1, "/tmp/x", "Error: /tmp/x :cannot open file !!\n"},
        ErrorCase{1, nullptr, "Error: cannot open file !!\n"},
        ErrorCase{2, "-p queue1", "Error: -p queue1 :invalid option !!\n"},
        ErrorCase{2, nullptr, "Error: invalid option !!\n"},
        ErrorCase{3, "ignored", "Error: exception handling !!\n"},
        ErrorCase{4, nullptr, "Error: section not found !!\n"},
        ErrorCase{5, "ignored", "Error: invalid printer name at rc-file !!\n"},
        ErrorCase{6, "p", "Error: p :invalid format found in paperinf !!\n"},
        ErrorCase{6, nullptr, "Error:  :invalid format found in paperinf !!\n"},
        ErrorCase{7, "p", "Error: p: paper info not found in paperinf !!!!\n"},
        ErrorCase{7, nullptr, "Error: : paper info not found in paperinf !!!!\n"},
        ErrorCase{8, "m", "Error: m: this model is not supported !!\n"},
        ErrorCase{8, nullptr, "Error: : this model is not supported !!\n"},
        ErrorCase{9, "ignored", "Error: memory allocation failed !!\n"},
        ErrorCase{10, nullptr, "Error: error occurred at print phase !!\n"},
        ErrorCase{11, "-media 58X1", "Error: -media 58X1 :prohibited item is selected !!\n"},
        ErrorCase{11, nullptr, "Error: prohibited item is selected !!\n"},
        ErrorCase{12, "-copy 99", "Error: -copy 99 :out of setting range !!\n"},
        ErrorCase{12, nullptr, "Error: out of setting range !!\n"},
        ErrorCase{0, "x", ""},
        ErrorCase{13, "x", ""},
        ErrorCase{-1, nullptr, ""}));

// A status is printed once, by the flow: its message in the code's form
// with or without text, then its notes; a step that is done prints only
// its notes.
TEST(ReportStatusTest, PrintsTheMessageThenTheNotesAndReturnsTheCode) {
  struct Case {
    Status status;
    int code;
    std::string printed;
  };
  const Case cases[] = {
      {Status::Ok(), 0, ""},
      {Status::Ok().AddNote("/r/rc.old", ENOENT), 0, "/r/rc.old: No such file or directory\n"},
      {Status::Failed(kErrInvalidOption), 2, "Error: invalid option !!\n"},
      {Status::Failed(kErrPrinterName), 5, "Error: invalid printer name at rc-file !!\n"},
      {PairError(kErrOutOfRange, "-copy", "100"), 12, "Error: -copy 100 :out of setting range !!\n"},
      // A file's failure shows the path, then the system's reason in a
      // line of its own, then the notes.
      {FileError("/r/rc", EACCES)
           .AddNote("/r/rc.old", EROFS)
           .AddNote("/r", EIO),
       1,
       "Error: /r/rc :cannot open file !!\nReason: Permission denied\n"
       "/r/rc.old: Read-only file system\n/r: Input/output error\n"},
      // An empty text is still the form with text.
      {Status::Failed(kErrOutOfRange, ""), 12, "Error:  :out of setting range !!\n"},
      // A failure that came without a code still ends in no success.
      {Status::SystemError(Status::Operation::kLock, "/r/inf", EIO), 1,
       "Error: /r/inf :cannot open file !!\nReason: Input/output error\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReportStatus(c.status), c.code);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed);
    EXPECT_EQ(c.status.ok(), c.code == 0);
  }
  EXPECT_EQ(FileError("/r/rc", EACCES).system_error(), EACCES);
}

}  // namespace
