/*
 * Checks the Status value that carries an outcome, the one-line messages DescribeFailure builds
 * from it, and Printable, which makes text fit to show. A Status comes from a factory for its
 * kind, may then take a code and notes, and is read back through accessors. The expected texts
 * call strerror and strsignal themselves, so they follow the C library's wording.
 */
#include "status.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/wait.h>

namespace {

using namespace std::string_literals;

TEST(DescribeFailureTest, EachStepSaysWhatFailedAndWhy) {
  const std::string path = "/root/m/inf/ImagingArea";
  const std::string tool = "/root/m/lpd/nvsizetoolcups";
  using Op = Status::Operation;
  // ProgramEnded takes a raw wait status: the exit code sits in the second byte, so 3 << 8 is exit
  // 3, while a bare signal number means death by that signal.
  struct Case {
    Status status;
    std::string text;
  } cases[] = {
      {Status::SystemError(Op::kAccessFile, path, ENOSPC), path + ": " + std::strerror(ENOSPC)},
      {Status::SystemError(Op::kLock, "/root/m/inf", EACCES),
       "cannot lock /root/m/inf: " + std::string(std::strerror(EACCES))},
      {Status::SystemError(Op::kStartProgram, tool, ENOENT),
       "cannot start " + tool + ": " + std::strerror(ENOENT)},
      {Status::SystemError(Op::kWaitProgram, tool, ECHILD),
       "cannot wait for " + tool + ": " + std::strerror(ECHILD)},
      {Status::ProgramEnded(tool, 3 << 8), tool + " ended with status 3"},
      {Status::ProgramEnded(tool, SIGKILL), tool + " ended by signal 9 (" + strsignal(SIGKILL) + ")"},
      {Status::SystemError(Op::kRemoveFile, path, EBUSY),
       "cannot remove " + path + ": " + std::strerror(EBUSY)},
      {Status::SystemError(Op::kRenameFile, path, EXDEV),
       "cannot rename " + path + ": " + std::strerror(EXDEV)},
      {Status::Failed(1, "the queue has no PPD"), "the queue has no PPD"},
      // A path is shown on one line, however long.
      {Status::SystemError(Op::kAccessFile, "/a\nb/" + std::string(200, 'c'), EIO),
       "/a\\nb/" + std::string(200, 'c') + ": " + std::strerror(EIO)},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.status.ok());
    EXPECT_EQ(DescribeFailure(c.status), c.text);
  }
  EXPECT_TRUE(Status::Ok().ok());
  EXPECT_TRUE(Status::NotFound().not_found());
  // A missing thing is not ok either, so a caller that accepts it has to ask not_found() as well.
  EXPECT_FALSE(Status::NotFound().ok());
}

TEST(StatusTest, KeepsWhatFailedAndTheNotesAdded) {
  Status status = Status::SystemError(Status::Operation::kAccessFile, "/x/rc", EACCES).WithCode(1);
  EXPECT_EQ(status.kind(), Status::Kind::kSystemError);
  EXPECT_EQ(status.code(), 1);
  EXPECT_EQ(status.path(), "/x/rc");
  EXPECT_EQ(status.system_error(), EACCES);
  EXPECT_FALSE(status.has_text());
  status.AddNote("/x/rc.old", ENOENT);
  ASSERT_EQ(status.notes().size(), 1u);
  // The reason is already spelled out in the note, which holds text and not the error number.
  EXPECT_EQ(status.notes()[0], "/x/rc.old: " + std::string(std::strerror(ENOENT)));
  // A wait status of a clean exit with another status, and of a signal.
  EXPECT_EQ(Status::ProgramEnded("p", 2 << 8).detail(), 2);
  EXPECT_EQ(Status::ProgramEnded("p", 2 << 8).kind(), Status::Kind::kProgramExited);
  EXPECT_EQ(Status::ProgramEnded("p", SIGTERM).kind(), Status::Kind::kProgramSignaled);
  EXPECT_EQ(Status::Failed(12, "-copy 99").text(), "-copy 99");
  EXPECT_FALSE(Status::Failed(3).has_text());
}

TEST(PrintableTest, ControlBytesAreWrittenOutAndLongTextsCut) {
  EXPECT_EQ(Printable("Ship It \"x\" 'y'"), "Ship It \"x\" 'y'");
  // The literal is split before "e" because the hex escape would otherwise take it as a further
  // digit.
  EXPECT_EQ(Printable("a\tb\nc\rd\x01\x7f" "e"), "a\\tb\\nc\\rd\\x01\\x7Fe");
  // The s suffix keeps the zero byte; a plain literal would end at "a".
  EXPECT_EQ(Printable("a\0b"s), "a\\x00b");
  EXPECT_EQ(Printable("Gr\xC3\xBC\xC3\x9F" "e"), "Gr\xC3\xBC\xC3\x9F" "e");
  EXPECT_EQ(Printable(std::string(99, 'x'), 99), std::string(99, 'x'));
  // The limit counts kept characters without the dots: 100 become 99 plus "...", 102 in all.
  EXPECT_EQ(Printable(std::string(100, 'x'), 99), std::string(99, 'x') + "...");
  EXPECT_EQ(Printable(""), "");
}

}  // namespace
