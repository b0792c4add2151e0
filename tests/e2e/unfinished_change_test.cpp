// A label change whose run was stopped half way: the journal it leaves is
// seen by listings of either tool, which leave it, and taken back by the
// next run of either tool that changes something.
#include <csignal>

#include "sizetool_fixture.h"

namespace {

class UnfinishedChangeTest : public SizeToolTest {
 protected:
  RunResult RunLabelConf(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"nvlabelconf_" + model};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(NVLABELCONF_PATH, argv, BaseEnv());
  }

  std::string Journal() const { return InfDir() + "/.nvlabelkit-journal"; }

  // Adds "Tag" with a spooler side that, once it has the queue's change,
  // kills the paper size tool: the driver's files hold the label, the
  // queue would too, and the journal stands. Returns the new identifier.
  std::string StoppedAddition() {
    InstallSiblingScript(
        "\"$RECORDER\" \"$@\"\n"
        "[ \"$3\" = -n ] && kill -KILL $PPID\n"
        "exit 0");
    RunResult stopped = Run({"-P", "q", "-n", "Tag", "-w", "30", "-h", "30"});
    EXPECT_EQ(stopped.status, 128 + SIGKILL) << stopped.err;
    const std::vector<Call> calls = SiblingCalls();
    EXPECT_EQ(calls.size(), 1u);
    InstallSibling(RECORDING_SIBLING_PATH);
    return calls.empty() ? "" : SpecIdOf(calls.back());
  }
};

TEST_F(UnfinishedChangeTest, ListingsSayItIsPendingAndTheNextChangeOfEitherToolTakesItBack) {
  WriteStandardFiles();
  const Snapshot before = TakeData();
  const std::string id = StoppedAddition();
  ASSERT_FALSE(id.empty());
  EXPECT_NE(tree.Read(FuncFile()).find(id + "/Tag\n"), std::string::npos);
  EXPECT_TRUE(tree.Exists(Journal()));
  EXPECT_EQ(tree.Mode(Journal()), 0600u);

  // A listing only reads: it says so and leaves the journal.
  const std::string pending =
      "nvlabelconf_kl6112a: an unfinished change of 'Tag' is pending (a run was stopped); the "
      "next change takes it back\n";
  RunResult listed = RunLabelConf({"-P", "q"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.err, pending);
  RunResult shown = RunLabelConf({"-P", "q", "--show"});
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.err, pending);
  EXPECT_TRUE(tree.Exists(Journal()));

  // A settings change takes the addition back first, driver and queue,
  // then makes its own change.
  RunResult changed = RunLabelConf({"-P", "q", "-copy", "2"});
  EXPECT_EQ(changed.status, 0);
  EXPECT_EQ(changed.err,
            "nvlabelconf_kl6112a: took back an unfinished change of 'Tag' (the run was stopped)\n");
  EXPECT_FALSE(tree.Exists(Journal()));
  EXPECT_FALSE(tree.Exists(TapeFile("Tag")));
  Snapshot expected = before;
  expected[RcFile()] = {tree.Read(RcFile()), tree.Mode(RcFile())};
  ExpectSame(expected);
  EXPECT_NE(tree.Read(RcFile()).find("Copies=2\n"), std::string::npos);
  ExpectNoStrayFiles();
  // The queue's way back: the new label's page size out again, by its
  // identifier.
  const std::vector<Call> calls = SiblingCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1], RemoveCall("q", "Tag"));
  const std::string requests = tree.Read(RecordFile() + ".in");
  EXPECT_EQ(requests.substr(requests.rfind('\n', requests.size() - 2) + 1),
            "remove\t" + id + "\x1e\n");
}

TEST_F(UnfinishedChangeTest, AWayBackThatFailsKeepsTheJournalAndTheRunFails) {
  WriteStandardFiles();
  const Snapshot before = TakeData();
  ASSERT_FALSE(StoppedAddition().empty());
  // The queue cannot be put back: the files are, the journal stays for a
  // later run, and this run changes nothing of its own.
  const Snapshot restored = before;
  RunResult failed = Run({"-P", "q", "-d", "Tag"}, {{"SIBLING_STATUS", "4"}});
  EXPECT_EQ(failed.status, 255);
  EXPECT_EQ(failed.err, FailureLine(false, "Tag",
                                    "an unfinished change could not be taken back: " +
                                        tree.Path(SiblingFile()) + " ended with status 4"));
  ExpectSame(restored);
  EXPECT_TRUE(tree.Exists(Journal()));
  // Once the queue answers, the next run completes the way back and then
  // finds no label to delete.
  RunResult next = Run({"-P", "q", "-d", "Tag"});
  EXPECT_EQ(next.status, 1);
  EXPECT_EQ(next.err,
            "nvsizetoollpr_kl6112a: took back an unfinished change of 'Tag' (the run was stopped)\n"
            "No custom label named 'Tag'\n");
  EXPECT_FALSE(tree.Exists(Journal()));
  ExpectSame(before);
  ExpectNoStrayFiles();
}

// A settings save stopped before its journal was written, or after it went,
// leaves the settings file's backup, a second name no journal needs: the
// next change of either tool removes it, a listing leaves it.
TEST_F(UnfinishedChangeTest, ASettingsBackupLeftByAStoppedSaveGoesWithTheNextChangeOfEitherTool) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> changes = {
      {"the settings tool", {"nvlabelconf", "-P", "q", "-copy", "2"}},
      {"the paper size tool", {"nvsizetoollpr", "-P", "q", "-n", "Tag", "-w", "30", "-h", "30"}},
  };
  for (const auto& [tool, args] : changes) {
    SCOPED_TRACE(tool);
    WriteStandardFiles();
    const std::string backup = RcFile() + ".old";
    ASSERT_EQ(link(tree.Path(RcFile()).c_str(), tree.Path(backup).c_str()), 0);
    EXPECT_EQ(RunLabelConf({"-P", "q"}).status, 0);
    EXPECT_TRUE(tree.Exists(backup));
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    const RunResult changed = args[0] == "nvlabelconf" ? RunLabelConf(rest) : Run(rest);
    EXPECT_EQ(changed.status, 0) << changed.err;
    EXPECT_EQ(changed.err, "");
    EXPECT_FALSE(tree.Exists(backup));
    ExpectNoStrayFiles();
  }
}

}  // namespace
