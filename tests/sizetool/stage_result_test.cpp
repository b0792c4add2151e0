/*
 * Pins the one-line messages that DescribeFailure makes from a StageResult, and the Printable
 * function that writes control bytes out and can cut a text. Expected system messages are taken
 * from strerror and strsignal at run time, so that the tests do not depend on the C library's
 * wording.
 */
#include "stage_result.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

namespace {

using namespace std::string_literals;

TEST(DescribeFailureTest, EachStepSaysWhatFailedAndWhy) {
  const std::string path = "/root/m/inf/ImagingArea";
  const std::string tool = "/root/m/lpd/nvsizetoolcups";
  // The last argument of Failed changes its meaning with the step: an errno value, an exit status
  // for kProgramStatus or a signal number for kProgramSignal.
  struct Case {
    StageResult result;
    std::string text;
  } cases[] = {
      {StageResult::Failed(StageResult::kFile, path, ENOSPC), path + ": " + std::strerror(ENOSPC)},
      {StageResult::Failed(StageResult::kLock, "/root/m/inf", EACCES),
       "cannot lock /root/m/inf: " + std::string(std::strerror(EACCES))},
      {StageResult::Failed(StageResult::kStartProgram, tool, ENOENT),
       "cannot start " + tool + ": " + std::strerror(ENOENT)},
      {StageResult::Failed(StageResult::kWaitProgram, tool, ECHILD),
       "cannot wait for " + tool + ": " + std::strerror(ECHILD)},
      {StageResult::Failed(StageResult::kProgramStatus, tool, 3), tool + " ended with status 3"},
      {StageResult::Failed(StageResult::kProgramSignal, tool, SIGKILL),
       tool + " ended by signal 9 (" + strsignal(SIGKILL) + ")"},
      {StageResult::Failed(StageResult::kRemoveFile, path, EBUSY),
       "cannot remove " + path + ": " + std::strerror(EBUSY)},
      // A path is shown on one line, however long.
      {StageResult::Failed(StageResult::kFile, "/a\nb/" + std::string(200, 'c'), EIO),
       "/a\\nb/" + std::string(200, 'c') + ": " + std::strerror(EIO)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.result.failed());
    EXPECT_EQ(DescribeFailure(c.result), c.text);
  }
  EXPECT_FALSE(StageResult::Done().failed());
  // Not finding something is an outcome of its own and does not count as a failure.
  EXPECT_FALSE(StageResult::NotFound().failed());
}

TEST(PrintableTest, ControlBytesAreWrittenOutAndLongTextsCut) {
  EXPECT_EQ(Printable("Ship It \"x\" 'y'"), "Ship It \"x\" 'y'");
  EXPECT_EQ(Printable("a\tb\nc\rd\x01\x7f" "e"), "a\\tb\\nc\\rd\\x01\\x7Fe");
  EXPECT_EQ(Printable("a\0b"s), "a\\x00b");
  // Bytes above 0x7F pass unchanged, which keeps UTF-8 names readable.
  EXPECT_EQ(Printable("Gr\xC3\xBC\xC3\x9F" "e"), "Gr\xC3\xBC\xC3\x9F" "e");
  EXPECT_EQ(Printable(std::string(99, 'x'), 99), std::string(99, 'x'));
  // The limit counts the bytes kept, so the result with its dots is 102 long.
  EXPECT_EQ(Printable(std::string(100, 'x'), 99), std::string(99, 'x') + "...");
  EXPECT_EQ(Printable(""), "");
}

}  // namespace
