// The spooler-side sibling: what a failed call does to a run, what it
// shares with the tool, and the argument checks of the real nvsizetoolcups
// (its work with a print server is tested with one).
#include <fcntl.h>
#include <unistd.h>

#include "sizetool_fixture.h"

namespace {

using Args = std::vector<std::string>;

class SizeSiblingTest : public SizeToolTest {
 protected:
  // Ways a sibling fails: by its status, by a signal, by not being there
  // or not being runnable.
  enum class Failure { Status, Signal, Missing, NotExecutable, Hang };

  // Why the run says the sibling failed.
  std::string Why(Failure failure) const {
    const std::string path = tree.Path(SiblingFile());
    switch (failure) {
      case Failure::Status: return path + " ended with status 3";
      case Failure::Signal: return path + " ended by signal 9 (Killed)";
      case Failure::Missing: return "cannot start " + path + ": No such file or directory";
      case Failure::NotExecutable: return "cannot start " + path + ": Permission denied";
      case Failure::Hang: return path + " did not finish within 1 s and was stopped";
    }
    return "";
  }

  // Breaks the sibling; returns what to add to the run's environment.
  std::map<std::string, std::string> BreakSibling(Failure failure) const {
    switch (failure) {
      case Failure::Status: return {{"SIBLING_STATUS", "3"}};
      case Failure::Signal: InstallSiblingScript("kill -KILL $$"); break;
      case Failure::Missing: unlink(tree.Path(SiblingFile()).c_str()); break;
      case Failure::NotExecutable:
        unlink(tree.Path(SiblingFile()).c_str());
        tree.Write(SiblingFile(), "#!/bin/sh\nexit 0\n", 0644);
        break;
      case Failure::Hang:
        // A program that never answers is stopped at the bound.
        InstallSiblingScript("exec sleep 600");
        return {{"NV_SIBLING_SECONDS", "1"}};
    }
    return {};
  }

  RunResult RunCups(const Args& args) const {
    Args argv = {"nvsizetoolcups"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(NVSIZETOOLCUPS_PATH, argv, {{"NV_TAVRIX_ROOT", tree.Root()}});
  }

  static Args AdditionArgs() {
    return {"-P", "q", "-n", "Ship It", "-w", "30", "-h", "30", "-l", "1.50", "-t", "3.00",
            "-r", "1.50", "-b", "3.00", "-g", "3.00", "-S", "1", "-m", "0.00", "-o", "0.00",
            "-specid", "NvL071E01E4667B", "-show", "1"};
  }
};

// The queue is asked about first (a question the stand-in answers without
// recording it): when that fails, the run ends before anything changes,
// for an addition, a replacement and a deletion alike, and says how the
// sibling failed.
TEST_F(SizeSiblingTest, FailedQuestionEndsTheRunBeforeAnythingChanges) {
  const std::vector<Failure> failures = {Failure::Status, Failure::Signal, Failure::Missing,
                                         Failure::NotExecutable, Failure::Hang};
  for (Failure failure : failures) {
    SCOPED_TRACE(static_cast<int>(failure));
    for (const Args& args : {Args{"-P", "q", "-d", "Other"},
                             Args{"-P", "q", "-n", "Other", "-w", "30", "-h", "30"},
                             Args{"-P", "q", "-n", "Tag", "-w", "30", "-h", "30"}}) {
      SCOPED_TRACE(args[2] + " " + args[3]);
      ResetStandardFiles();
      const std::map<std::string, std::string> env = BreakSibling(failure);
      const Snapshot before = TakeData();
      RunResult result = Run(args, env);
      EXPECT_EQ(result.status, 255);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, FailureLine(args[2] == "-n", args[3], Why(failure)));
      EXPECT_EQ(SiblingCalls(), std::vector<Call>{});
      ExpectSame(before);
      EXPECT_EQ(tree.List(TapeDir()), std::vector<std::string>{});
      ExpectNoStrayFiles();
    }
  }
}

// A sibling that fails the queue's change: the run ends with 255 and the
// driver's files are as they were before it, an earlier label of the name
// and its media record included; a new label leaves no media record. A
// sibling that ended with a status changed nothing; one ended by a signal
// may have, and the queue gets the way back in one more call: a new label
// taken out again, a replaced one given back under its identifier with its
// figures from the driver's files.
TEST_F(SizeSiblingTest, FailedChangeCallLeavesEveryFileAsItWas) {
  struct AddCase {
    std::string name;
    bool hadRecord;
  };
  const std::string failedOnce = tree.Path("failed once");
  // Other as the driver's files have it, at 300 dots per inch.
  const Call storedOther = {"-P", "q", "-n", "Other", "-w", "60", "-h", "40", "-l", "1.50",
                            "-t", "3.00", "-r", "1.50", "-b", "3.00", "-g", "0.00", "-S", "1",
                            "-m", "0.00", "-o", "0.00", "-specid", kOtherId, "-show", "1"};
  for (bool killed : {false, true}) {
    for (const AddCase& c : {AddCase{"Tag", false}, AddCase{"Other", false},
                             AddCase{"Other", true}}) {
      SCOPED_TRACE(c.name + (c.hadRecord ? " with a media record" : "") +
                   (killed ? ", killed" : ""));
      ResetStandardFiles();
      unlink(failedOnce.c_str());
      if (c.hadRecord) tree.Write(TapeFile(c.name), "earlier record");
      const Snapshot before = TakeData();
      // Only the first call that adds fails; the question and the way back
      // go through.
      InstallSiblingScript("\"$RECORDER\" \"$@\" || exit $?\n"
                           "if [ \"$3\" = -n ] && [ ! -e '" + failedOnce + "' ]; then\n"
                           "  : > '" + failedOnce + "'\n" +
                           (killed ? "  kill -KILL $$\n" : "  exit 1\n") +
                           "fi\nexit 0");
      RunResult result = Run({"-P", "q", "-n", c.name, "-w", "30", "-h", "30"});
      EXPECT_EQ(result.status, 255);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err,
                FailureLine(true, c.name,
                            tree.Path(SiblingFile()) +
                                (killed ? " ended by signal 9 (Killed)" : " ended with status 1")));
      const std::vector<Call> calls = SiblingCalls();
      ASSERT_EQ(calls.size(), killed ? 2u : 1u);
      EXPECT_EQ(calls[0].size(), 28u);
      const std::string id = SpecIdOf(calls[0]);
      ExpectIdFor(id, c.name.size(), 30, 30);
      const bool replacing = c.name == "Other";
      std::vector<std::string> requests = {replacing ? RemoveRequest(kOtherId) : ""};
      if (killed) {
        EXPECT_EQ(calls[1], replacing ? storedOther : RemoveCall("q", c.name));
        requests.push_back(RemoveRequest(id));
      }
      EXPECT_EQ(SiblingRequests(), requests);
      ExpectSame(before);
      if (c.hadRecord) {
        EXPECT_EQ(tree.Read(TapeFile(c.name)), "earlier record");
      } else {
        EXPECT_EQ(tree.List(TapeDir()), std::vector<std::string>{});
      }
      ExpectNoStrayFiles();
    }
  }
}

// The sibling gets each argument literally and writes to the tool's own
// standard error, after what the tool printed before starting it; what it
// prints on standard output while changing the queue is collected by the
// tool, not mixed into the tool's own output.
TEST_F(SizeSiblingTest, SiblingSharesStandardErrorAndGetsArgumentsLiterally) {
  WriteStandardFiles();
  unlink(tree.Path(RcFile()).c_str());
  InstallSiblingScript("echo \"to stderr $3 [$4]\" >&2\nexec \"$RECORDER\" \"$@\"");
  // Anything a shell would act on: split, substitute, expand.
  const std::string name = "a;b  $(c) `d` * 'e' \"f\" $HOME";
  RunResult result = Run({"-P", "q q", "-n", name, "-w", "30", "-h", "30"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "Not found '" + tree.Path(RcFile()) + "'\n");
  EXPECT_EQ(result.err, "to stderr -n [" + name + "]\n");
  const std::vector<Call> calls = SiblingCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0][1], "q q");
  EXPECT_EQ(calls[0][3], name);
}

TEST_F(SizeSiblingTest, RealSiblingRefusesMalformedRequestsWithOneLine) {
  auto with = [](size_t position, const std::string& value) {
    Args args = AdditionArgs();
    args[position] = value;
    return args;
  };
  Args shortened = AdditionArgs();
  shortened.resize(26);
  Args longer = AdditionArgs();
  longer.push_back("extra");
  const std::vector<Args> refused = {
      {},
      {"-P", "q"},
      {"-P", "q", "-d", "Tag"},
      {"-P", "q", "-d", "Tag", "-show", "2"},
      {"-d", "Tag", "-P", "q", "-show", "1"},
      {"-P", "", "-d", "Tag", "-show", "1"},
      {"-P", "q", "-d", "Tag", "-show", "1", "-x"},
      shortened,
      longer,
      with(3, std::string(33, 'x')),
      with(5, "30.5"),
      with(9, "nan"),
      with(11, "inf"),
      with(13, "1e3"),
      with(15, " 1.00"),
      with(19, "one"),
      with(21, "mark"),
      with(22, "-offset"),
      with(25, "NvL071E01E4667b"),
      with(25, "NvL071E01E4667"),
      with(25, "XvL071E01E4667B"),
      with(26, "-shown"),
      with(27, "0"),
  };
  for (const Args& args : refused) {
    SCOPED_TRACE(::testing::PrintToString(args));
    RunResult result = RunCups(args);
    EXPECT_NE(result.status, 0);
    EXPECT_EQ(result.out, "");
    ASSERT_FALSE(result.err.empty());
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  }
  EXPECT_EQ(tree.List(""), std::vector<std::string>{});
}

// An identifier the queue has already (another model's label made at the
// same tick of a coarse clock) is not taken: the change is called off and
// asked again with the next identifier, which the label then gets.
TEST_F(SizeSiblingTest, AnIdentifierTheQueueHasIsNotTakenAgain) {
  WriteStandardFiles();
  const std::string asked = tree.Path("asked");
  InstallSiblingScript(
      "if [ ! -e '" + asked + "' ]; then\n"
      "  while IFS= read -r line; do\n"
      "    [ \"$line\" = state ] && break\n"
      "    case \"$line\" in ask*) printf '%s\\n' \"$line\" | cut -f2 > '" + asked + "';; esac\n"
      "  done\n"
      "  printf 'queue\\tok\\nlabel\\t%s\\tno\\nready\\n' \"$(cat '" + asked + "')\"\n"
      "  read -r line\n"
      "  exit 3\n"
      "fi\n"
      "exec \"$RECORDER\" \"$@\"");
  RunResult added = Run({"-P", "q", "-n", "Tag", "-w", "30", "-h", "30"});
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.err, "");
  std::string taken = tree.Read("asked");
  ASSERT_EQ(taken.size(), 16u) << taken;
  taken.pop_back();
  // The next identifier: the clock's last hexadecimal digits one further.
  const unsigned long next = (std::stoul(taken.substr(11), nullptr, 16) + 1) & 0xFFFF;
  char digits[5];
  std::snprintf(digits, sizeof digits, "%04lX", next);
  const std::string expected = taken.substr(0, 11) + digits;
  const std::vector<Call> calls = SiblingCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(SpecIdOf(calls[0]), expected);
  EXPECT_NE(tree.Read(FuncFile()).find(expected + "/Tag\n"), std::string::npos);
  EXPECT_EQ(tree.Read(FuncFile()).find(taken + "/"), std::string::npos);
}

}  // namespace
