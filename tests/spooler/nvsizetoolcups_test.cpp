// nvsizetoolcups as its caller sees it, against a private print server: the
// request on standard input, the state query, the sync's kept labels, and
// the exit status and lines of each.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "private_cupsd.h"
#include "run_program.h"
#include "temp_tree.h"

namespace {

const char kA[] = "NvL0320A0C8012C";
const char kB[] = "NvL03C1900F0190";

class NvSizeToolCupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "a private cupsd needs root";
    cupsd = std::make_unique<PrivateCupsd>(LABELS_PPD_PATH);
    ASSERT_TRUE(cupsd->Started()) << cupsd->Error();
  }

  // Runs the program with input on its standard input (and its standard
  // output to the file output, when given).
  RunResult Run(const std::vector<std::string>& args, const std::string& input,
                std::map<std::string, std::string> env = {},
                const std::string& output = "") const {
    tree.Write("input", input);
    const std::string redirect = output.empty() ? "" : " >'" + output + "'";
    std::vector<std::string> argv = {"sh", "-c", "exec \"$0\" \"$@\" <\"$NV_TEST_INPUT\"" + redirect,
                                     NVSIZETOOLCUPS_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    env.emplace("CUPS_SERVER", cupsd->Server());
    env.emplace("HOME", tree.Root());
    env.emplace("NV_TEST_INPUT", tree.Path("input"));
    return RunProgram("/bin/sh", argv, env);
  }

  // Adds a label of width x 30 mm, margins 1.5 mm, with a request.
  RunResult Add(const std::string& id, const std::string& name, int width,
                const std::string& request) const {
    const std::string w = std::to_string(width);
    return Run({"-P", "labels", "-n", name, "-w", w, "-h", "30", "-l", "1.50", "-t", "1.50",
                "-r", "1.50", "-b", "1.50", "-g", "0.00", "-S", "0", "-m", "0.00", "-o", "0.00",
                "-specid", id, "-show", "1"},
               request,
               {{"NV_LABEL_REQUEST", "1"}, {"NV_LABEL_GEOMETRY", w + " 30 1.5 1.5 1.5 1.5"}});
  }

  static std::string Handed(const std::string& id, const std::string& name, int width) {
    return id + "\t" + std::to_string(width) + " 30 1.5 1.5 1.5 1.5\t" + name + "\n";
  }

  void MakeQueueWithoutPpd(const std::string& queue) const {
    RunResult made = RunProgram("/usr/sbin/lpadmin",
                                {"lpadmin", "-p", queue, "-E", "-v", "file:///dev/null"},
                                {{"CUPS_SERVER", cupsd->Server()}});
    ASSERT_EQ(made.status, 0) << made.err;
  }

  TempTree tree;
  std::unique_ptr<PrivateCupsd> cupsd;
};

TEST_F(NvSizeToolCupsTest, TheStateTellsTheQueueItsLabelsAndTheDefaultsNamingThem) {
  std::string defaults;
  for (const char* main : {"PageSize", "PageRegion", "ImageableArea", "PaperDimension"}) {
    defaults += "default\tDefault" + std::string(main) + "\t" + kA + "\n";
  }
  RunResult added = Add(kA, "A", 50, defaults);
  ASSERT_EQ(added.status, 0) << added.err;
  RunResult set = RunProgram("/usr/sbin/lpadmin",
                             {"lpadmin", "-p", "labels", "-o", "media-default=custom_50x30mm_50x30mm"},
                             {{"CUPS_SERVER", cupsd->Server()}});
  ASSERT_EQ(set.status, 0) << set.err;
  MakeQueueWithoutPpd("raw");
  const std::string labels = Handed(kA, "A", 50) + Handed(kB, "B", 60);
  const std::string server = cupsd->Server();
  const struct {
    std::string queue;
    bool need_ppd;
    int status;
    std::string out, err;
  } cases[] = {
      {"labels", false, 0,
       "queue\tok\nlabel\tNvL0320A0C8012C\tyes\nlabel\tNvL03C1900F0190\tabsent\n"
       "default\tmedia-default\tcustom_50x30mm_50x30mm\tNvL0320A0C8012C\n"
       "default\tDefaultPageSize\tNvL0320A0C8012C\tNvL0320A0C8012C\n"
       "default\tDefaultPageRegion\tNvL0320A0C8012C\tNvL0320A0C8012C\n"
       "default\tDefaultImageableArea\tNvL0320A0C8012C\tNvL0320A0C8012C\n"
       "default\tDefaultPaperDimension\tNvL0320A0C8012C\tNvL0320A0C8012C\n",
       ""},
      {"nosuch", false, 0,
       "queue\tunknown\nlabel\tNvL0320A0C8012C\tabsent\nlabel\tNvL03C1900F0190\tabsent\n", ""},
      {"nosuch", true, 1, "",
       "nvsizetoolcups: queue 'nosuch': the CUPS server " + server +
           " has no such queue (it has 'labels', 'raw')\n"},
      {"raw", false, 0,
       "queue\tnoppd\nlabel\tNvL0320A0C8012C\tabsent\nlabel\tNvL03C1900F0190\tabsent\n", ""},
      {"raw", true, 1, "",
       "nvsizetoolcups: queue 'raw': the queue has no PPD (a driverless queue?)\n"},
  };
  for (const auto& c : cases) {
    const int requests = cupsd->QueueChangeRequests();
    RunResult state = Run({"-P", c.queue, "-state"}, (c.need_ppd ? "need\tppd\n" : "") + labels);
    EXPECT_EQ(state.status, c.status) << c.queue << " " << c.need_ppd;
    EXPECT_EQ(state.out, c.out) << c.queue << " " << c.need_ppd;
    EXPECT_EQ(state.err, c.err) << c.queue << " " << c.need_ppd;
    EXPECT_EQ(cupsd->QueueChangeRequests(), requests);
  }

  // An answer that cannot be written is a failure.
  RunResult full = Run({"-P", "labels", "-state"}, labels, {}, "/dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "nvsizetoolcups: queue 'labels': cannot write to standard output: " +
                          std::string(std::strerror(ENOSPC)) + "\n");

  // A server that does not answer is a failure, not a state; on this
  // machine it is one that is not running.
  RunResult unreachable =
      Run({"-P", "labels", "-state"}, labels, {{"CUPS_SERVER", "127.0.0.1:1"}});
  EXPECT_EQ(unreachable.status, 1);
  EXPECT_EQ(unreachable.out, "");
  EXPECT_EQ(unreachable.err,
            "nvsizetoolcups: queue 'labels': the CUPS server is not running (no answer on "
            "127.0.0.1:1)\n");
}

TEST_F(NvSizeToolCupsTest, ARequestMakesTheWholeChangeAndNothingElse) {
  ASSERT_EQ(Add(kA, "A", 50, "").status, 0);
  const std::string with_a = cupsd->FetchPpd("labels");
  const std::string ask = Handed(kA, "A", 50) + Handed(kB, "A", 60);

  // A removal by request takes out only what it names: the name is not
  // looked for, nor NV_LABEL_ID.
  const std::map<std::string, std::string> removal_env = {{"NV_LABEL_REQUEST", "1"},
                                                          {"NV_LABEL_ID", kA}};
  RunResult removed = Run({"-P", "labels", "-d", "A", "-show", "1"}, "", removal_env);
  EXPECT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(cupsd->FetchPpd("labels"), with_a);

  // A replacement under the same name: the new label in, the old out, its
  // default moved.
  RunResult replaced = Add(kB, "A", 60, "remove\t" + std::string(kA) + "\n");
  ASSERT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(replaced.out + replaced.err, "");
  RunResult state = Run({"-P", "labels", "-state"}, ask);
  EXPECT_EQ(state.out, "queue\tok\nlabel\tNvL0320A0C8012C\tabsent\nlabel\tNvL03C1900F0190\tyes\n");

  // A request that does not read is a usage failure: status 2, nothing
  // changed.
  const std::string before = cupsd->FetchPpd("labels");
  for (const std::string& bad : {std::string("remove\t") + kB, std::string("remove\tB\n"),
                                 std::string("default\tDefaultPageSize\n")}) {
    RunResult refused = Run({"-P", "labels", "-d", "A", "-show", "1"}, bad, removal_env);
    EXPECT_EQ(refused.status, 2) << bad;
    EXPECT_EQ(refused.err,
              "nvsizetoolcups: queue 'labels': the request on standard input does not read\n");
  }
  RunResult refused = Run({"-P", "labels", "-state"}, "need\tqueue\n");
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "nvsizetoolcups: queue 'labels': the labels on standard input do not read\n");
  EXPECT_EQ(cupsd->FetchPpd("labels"), before);

  // A removal on a queue without a PPD has nothing to do; on a queue the
  // server lacks it fails, naming the queues there.
  MakeQueueWithoutPpd("raw");
  const std::string removal = "remove\t" + std::string(kB) + "\n";
  RunResult nothing = Run({"-P", "raw", "-d", "A", "-show", "1"}, removal, removal_env);
  EXPECT_EQ(nothing.status, 0) << nothing.err;
  RunResult missing = Run({"-P", "nosuch", "-d", "A", "-show", "1"}, removal, removal_env);
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "nvsizetoolcups: queue 'nosuch': the CUPS server " + cupsd->Server() +
                             " has no such queue (it has 'labels', 'raw')\n");
  EXPECT_EQ(cupsd->FetchPpd("labels"), before);
}

TEST_F(NvSizeToolCupsTest, ASyncLeavesTheLabelsItIsToldToKeep) {
  ASSERT_EQ(Add(kA, "A", 50, "").status, 0);
  ASSERT_EQ(Add(kB, "B", 60, "").status, 0);
  // The driver has neither; another model knows B.
  RunResult synced = Run({"-P", "labels", "-sync"}, "keep\t" + std::string(kB) + "\n");
  ASSERT_EQ(synced.status, 0) << synced.err;
  EXPECT_EQ(synced.out, "Removed NvL0320A0C8012C from queue labels\n");
  RunResult state = Run({"-P", "labels", "-state"}, Handed(kA, "A", 50) + Handed(kB, "B", 60));
  EXPECT_EQ(state.out, "queue\tok\nlabel\tNvL0320A0C8012C\tabsent\nlabel\tNvL03C1900F0190\tyes\n");
  // -list names what only the queue has, but for what it is told to keep.
  RunResult listed = Run({"-P", "labels", "-list"}, "keep\t" + std::string(kB) + "\n");
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, "");
  listed = Run({"-P", "labels", "-list"}, "");
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, "only\t" + std::string(kB) + "\t60 30 1.5 1.5 1.5 1.5\tB\n");
}

}  // namespace
