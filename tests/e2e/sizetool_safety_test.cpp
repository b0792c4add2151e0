// Runs that meet each other, and links planted at data file names: no
// run may lose another's change, half-write a file, follow a link or leave
// a temporary copy, a second name or its journal behind. What both tools
// promise alike is tested in both_tools_test.cpp.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "lock_watch.h"
#include "sizetool_fixture.h"

namespace {

using SizeSafetyTest = SizeToolTest;

// Additions, a removal and a settings change started together on one
// model take turns: every change is in the final files.
TEST_F(SizeSafetyTest, SimultaneousRunsKeepEachOthersChanges) {
  WriteStandardFiles();
  const size_t count = 8;
  std::vector<RunResult> results(count + 2);
  std::vector<std::thread> runners;
  for (size_t i = 0; i < count; ++i) {
    runners.emplace_back([&, i] {
      results[i] = Run({"-P", "q", "-n", "Label" + std::to_string(i), "-w", "30", "-h", "30"});
    });
  }
  runners.emplace_back([&] { results[count] = Run({"-P", "q", "-d", "Other"}); });
  runners.emplace_back([&] {
    results[count + 1] = RunProgram(NVLABELCONF_PATH, {"nvlabelconf_" + model, "-P", "q", "-copy", "5"},
                                    {{"NV_TAVRIX_ROOT", tree.Root()}});
  });
  for (std::thread& runner : runners) runner.join();
  for (size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i].status, 0) << i;
    EXPECT_EQ(results[i].out, "") << i;
    EXPECT_EQ(results[i].err, "") << i;
  }

  // One call per change: an addition each, and the removal.
  std::map<std::string, std::string> ids;  // by label name
  const std::vector<Call> calls = SiblingCalls();
  for (const Call& call : calls) {
    if (call.size() == 28) ids[call[3]] = SpecIdOf(call);
  }
  ASSERT_EQ(ids.size(), count);
  EXPECT_EQ(calls.size(), count + 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), RemoveCall("q", "Other")), 1);
  const std::string func = tree.Read(FuncFile());
  const std::string paperInf = tree.Read(PaperInfFile());
  const std::string imaging = tree.Read(ImagingFile());
  const std::string dimension = tree.Read(DimensionFile());
  for (const auto& [name, id] : ids) {
    SCOPED_TRACE(name);
    ExpectIdFor(id, name.size(), 30, 30);
    EXPECT_NE(func.find("\n" + id + "/" + name + "\n"), std::string::npos);
    EXPECT_NE(paperInf.find("\n" + id + "/" + name + ":\t"), std::string::npos);
    EXPECT_NE(imaging.find("\n" + id + ":\t"), std::string::npos);
    EXPECT_NE(dimension.find("\n" + id + ":\t"), std::string::npos);
  }
  // Each file holds its old lines less those of "Other", and one per addition.
  auto lines = [](const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  };
  const std::vector<std::pair<std::string, std::string>> files = {
      {func, kSizeFunc}, {paperInf, kSizePaperInf}, {imaging, kSizeImaging},
      {dimension, kSizeDimension}};
  for (const auto& [now, old] : files) {
    EXPECT_EQ(now.find(kOtherId), std::string::npos) << now;
    EXPECT_EQ(lines(now), lines(old) - 1 + count) << now;
  }
  EXPECT_EQ(tree.Read(RcFile()), ReferenceSettingsWith({{"Copies", "5"}, {"Headwidth", "720"}}));
  EXPECT_EQ(tree.List(TapeDir()).size(), count);
  ExpectNoStrayFiles();
}

// While the queue is asked to change, the driver's files already hold the
// new contents, each old one stands under a second name beside its file
// (.<file>.nvlabelkit-old-XXXXXX), and a journal only the owner may read
// says what the change is; files the change leaves alone get none. Once the
// run ends none of these is left.
TEST_F(SizeSafetyTest, WayBackStandsBesideTheFilesWhileTheQueueChanges) {
  WriteStandardFiles();
  tree.Write(TapeFile("Other"), "earlier record");
  const Snapshot before = Take({FuncFile(), PaperInfFile(), ImagingFile(), DimensionFile(),
                                TapeFile("Other")});
  // The sibling copies inf/ as it finds it when asked to change the queue.
  InstallSiblingScript("\"$RECORDER\" \"$@\" || exit $?\n"
                       "[ \"$3\" = -state ] || cp -a '" + tree.Path(InfDir()) + "' '" +
                       tree.Path("seen") + "'");
  RunResult result = Run({"-P", "q", "-n", "Other", "-w", "30", "-h", "30"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  ASSERT_EQ(SiblingCalls().size(), 1u);

  std::vector<std::string> expected = {FuncName(), RcName(), PaperInfName(), "ImagingArea",
                                       "PaperDimension", "customtape", ".nvlabelkit-journal"};
  for (const auto& [file, state] : before) {
    SCOPED_TRACE(file);
    const std::string relative = file.substr(InfDir().size() + 1);
    const size_t slash = relative.rfind('/') + 1;  // 0 when in inf/ itself
    const std::string dir = "seen/" + relative.substr(0, slash);
    const std::string prefix = "." + relative.substr(slash) + ".nvlabelkit-old-";
    std::string second;
    for (const std::string& name : tree.List(dir)) {
      if (name.rfind(prefix, 0) == 0) second = name;
    }
    ASSERT_EQ(second.size(), prefix.size() + 6) << second;
    EXPECT_EQ(tree.Read(dir + second), state.first);
    EXPECT_EQ(tree.Read("seen/" + relative), tree.Read(file));
    EXPECT_NE(tree.Read(file), state.first);
    if (slash == 0) expected.push_back(second);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(tree.List("seen"), expected);
  EXPECT_EQ(tree.List("seen/customtape").size(), 2u);
  EXPECT_EQ(tree.Mode("seen/.nvlabelkit-journal"), 0600u);
  ExpectNoStrayFiles();
  EXPECT_EQ(tree.List(TapeDir()), std::vector<std::string>{"Other.bin"});
}

// A link planted at a data file's name is refused, for an addition as for
// a removal: the run says so and changes nothing, without a call of the
// sibling; the link stays, and what it points to is never written, nor
// read: a FIFO there does not keep the run waiting.
TEST_F(SizeSafetyTest, LinksAtDataFileNamesAreRefusedWithNothingChanged) {
  const std::string loop = ": Too many levels of symbolic links";
  for (bool toFifo : {false, true}) {
    for (const std::string& linked : DataFiles()) {
      for (const std::vector<std::string>& args :
           {std::vector<std::string>{"-P", "q", "-n", "Tag", "-w", "30", "-h", "30"},
            std::vector<std::string>{"-P", "q", "-d", "Other"}}) {
        SCOPED_TRACE(linked + " with " + args[2] + (toFifo ? " to a FIFO" : ""));
        ResetStandardFiles();
        const std::string target = "elsewhere/" + linked.substr(linked.rfind('/') + 1);
        if (toFifo) {
          tree.MakeDir("elsewhere");
          ASSERT_EQ(mkfifo(tree.Path(target).c_str(), 0644), 0);
        } else {
          tree.Write(target, tree.Read(linked));
        }
        unlink(tree.Path(linked).c_str());
        ASSERT_EQ(symlink(tree.Path(target).c_str(), tree.Path(linked).c_str()), 0);
        std::vector<std::string> others = DataFiles();
        others.erase(std::find(others.begin(), others.end(), linked));
        const Snapshot before = Take(others);
        const Snapshot elsewhere = toFifo ? Snapshot{} : Take({target});

        RunResult result = RunThroughShell("", args, {}, 10);
        EXPECT_EQ(result.status, 255);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, FailureLine(args[2] == "-n", args[3], tree.Path(linked) + loop));
        EXPECT_EQ(SiblingCalls(), std::vector<Call>{});
        ExpectSame(before);
        ExpectSame(elsewhere);
        char pointsTo[4096];
        const ssize_t length = readlink(tree.Path(linked).c_str(), pointsTo, sizeof pointsTo);
        ASSERT_GT(length, 0);
        EXPECT_EQ(std::string(pointsTo, static_cast<size_t>(length)), tree.Path(target));
        EXPECT_EQ(tree.List(TapeDir()), std::vector<std::string>{});
        ExpectNoStrayFiles();
        unlink(tree.Path(linked).c_str());
        unlink(tree.Path(target).c_str());
      }
    }
  }
}

}  // namespace
