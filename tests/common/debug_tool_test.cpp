/*
 * Exercises the log that appends formatted messages to a file, and the two debug calls that must
 * stay silent. Ordinary tests compare the returned byte count and the file's contents. Failures
 * end the process with code 1, so they run as death tests, whose child process sends standard
 * output to standard error where the message can be matched. Those patterns are built from literal
 * text, since they contain a path and punctuation.
 */
#include "debug_log.h"
#include "debug_tool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "temp_tree.h"

namespace {

// A regular expression matching text literally.
std::string Literal(const std::string& text) {
  std::string pattern;
  for (char c : text) {
    // Characters with a meaning in regular expressions get a backslash: "a.b" becomes "a\.b".
    if (std::string(".[]{}()\\*+?^$|").find(c) != std::string::npos) pattern += '\\';
    pattern += c;
  }
  return pattern;
}

// Sends standard output to standard error, where death tests look.
void StdoutToStderr() {
  // Flushed first, or text still buffered for the old output would come out on standard error.
  // Called only within death test statements, so the parent's output stays as it was.
  std::fflush(stdout);
  dup2(STDERR_FILENO, STDOUT_FILENO);
}

// Each test logs to a file of its own tree, never to the fixed log.
class DebugLogTest : public ::testing::Test {
 protected:
  // The tree must stay declared first: members are initialised in this order, and the path and the
  // log are built from it.
  TempTree tree;
  std::string logPath = tree.Path("debug.log");
  DebugLog log{logPath.c_str()};
};

TEST_F(DebugLogTest, AppendsFormattedMessagesAsTheyAre) {
  tree.Write("debug.log", "earlier run\n");
  // "index(3) name(Copies)" is 8 + 1 + 12 = 21 bytes.
  EXPECT_EQ(log.Printf("index(%d) name(%s)", 3, "Copies"), 21);
  EXPECT_EQ(log.Printf("%s\n", "next"), 5);
  // Each message is flushed at once.
  EXPECT_EQ(tree.Read("debug.log"), "earlier run\nindex(3) name(Copies)next\n");
}

TEST_F(DebugLogTest, CreatesTheLogOnceAndKeepsItOpen) {
  EXPECT_FALSE(tree.Exists("debug.log"));
  EXPECT_EQ(log.Printf("first\n"), 6);
  // An open file follows its rename, so the second message lands in moved.log; reopening by name
  // would create debug.log again.
  ASSERT_EQ(std::rename(tree.Path("debug.log").c_str(), tree.Path("moved.log").c_str()), 0);
  EXPECT_EQ(log.Printf("second\n"), 7);
  EXPECT_FALSE(tree.Exists("debug.log"));
  EXPECT_EQ(tree.Read("moved.log"), "first\nsecond\n");
}

TEST_F(DebugLogTest, AnEmptyMessageWritesNothing) {
  EXPECT_EQ(log.Printf("%s", ""), 0);
  EXPECT_EQ(tree.Read("debug.log"), "");
}

TEST_F(DebugLogTest, ALinkAtTheLogsNameIsNotFollowed) {
  // The link's target does not exist, so following the link would create it; the last check shows
  // that this did not happen.
  ASSERT_EQ(symlink(tree.Path("target").c_str(), tree.Path("debug.log").c_str()), 0);
  EXPECT_EXIT(
      {
        StdoutToStderr();
        log.Printf("secret\n");
      },
      ::testing::ExitedWithCode(1), Literal("\n!!! log file open error.!!! [" + logPath + "]\n"));
  EXPECT_FALSE(tree.Exists("target"));
}

TEST_F(DebugLogTest, ALogThatCannotBeCreatedEndsTheProcess) {
  // The directory itself is missing, so creating the log must fail.
  const std::string missing = tree.Path("missing/debug.log");
  DebugLog unopenable(missing.c_str());
  EXPECT_EXIT(
      {
        StdoutToStderr();
        unopenable.Printf("x\n");
      },
      ::testing::ExitedWithCode(1), Literal("\n!!! log file open error.!!! [" + missing + "]\n"));
}

TEST_F(DebugLogTest, AMessageThatCannotBeWrittenEndsTheProcess) {
  // In the C locale a non-ASCII wide character cannot be converted.
  EXPECT_EXIT(
      {
        StdoutToStderr();
        log.Printf("%ls", L"\u00e9");
      },
      ::testing::ExitedWithCode(1), Literal("\n!!! log file write error.!!! [" + logPath + "]\n"));
}

TEST_F(DebugLogTest, TheSinkAndTheTraceHookWriteNothing) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Debug_dummy("SetNumericalParam: check(%d)\n", 1), 0);
  NvPrint("nvlabelconf", "SaveRcFile");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(tree.Exists("debug.log"));
}

}  // namespace
