// nvsizetoolcups as its caller sees it, against a private print server: the
// request on standard input, the state query, the sync's kept labels, and
// the exit status and lines of each.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cutting_proxy.h"
#include "machine_needs.h"
#include "private_cupsd.h"
#include "run_program.h"
#include "temp_tree.h"

namespace {

const char kA[] = "NvL0320A0C8012C";
const char kB[] = "NvL03C1900F0190";

class NvSizeToolCupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CanRunPrivateCupsd());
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

  // Adds a label of width x 30 mm, margins 1.5 mm, with a request, to the
  // queue (through the server, when one is given).
  RunResult Add(const std::string& id, const std::string& name, int width,
                const std::string& request, const std::string& queue = "labels",
                const std::string& server = "") const {
    const std::string w = std::to_string(width);
    std::map<std::string, std::string> env = {{"NV_LABEL_REQUEST", "1"},
                                              {"NV_LABEL_GEOMETRY", w + " 30 1.5 1.5 1.5 1.5"}};
    if (!server.empty()) env["CUPS_SERVER"] = server;
    return Run({"-P", queue, "-n", name, "-w", w, "-h", "30", "-l", "1.50", "-t", "1.50",
                "-r", "1.50", "-b", "1.50", "-g", "0.00", "-S", "0", "-m", "0.00", "-o", "0.00",
                "-specid", id, "-show", "1"},
               request + "now\n", env);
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
  RunResult removed = Run({"-P", "labels", "-d", "A", "-show", "1"}, "now\n", removal_env);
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
  // changed. One cut short (its input ends before "now": the paper size
  // tool was stopped while it wrote) is called off: status 3, silently.
  const std::string before = cupsd->FetchPpd("labels");
  for (const std::string& bad : {std::string("remove\tB\n"),
                                 std::string("default\tDefaultPageSize\n")}) {
    RunResult refused =
        Run({"-P", "labels", "-d", "A", "-show", "1"}, bad + "now\n", removal_env);
    EXPECT_EQ(refused.status, 2) << bad;
    EXPECT_EQ(refused.err,
              "nvsizetoolcups: queue 'labels': the request on standard input does not read\n");
  }
  for (const std::string& cut : {std::string(""), std::string("remove\t") + kB,
                                 std::string("remove\t") + kB + "\n"}) {
    RunResult cut_short = Run({"-P", "labels", "-d", "A", "-show", "1"}, cut, removal_env);
    EXPECT_EQ(cut_short.status, 3) << cut;
    EXPECT_EQ(cut_short.out + cut_short.err, "") << cut;
  }
  // The addition's argument list alone adds nothing either.
  RunResult add_cut = Run({"-P", "labels", "-n", "C", "-w", "40", "-h", "30", "-l", "1.50", "-t",
                           "1.50", "-r", "1.50", "-b", "1.50", "-g", "0.00", "-S", "0", "-m",
                           "0.00", "-o", "0.00", "-specid", "NvL0328001E0001", "-show", "1"},
                          "", {{"NV_LABEL_REQUEST", "1"}});
  EXPECT_EQ(add_cut.status, 3) << add_cut.err;
  RunResult refused = Run({"-P", "labels", "-state"}, "need\tqueue\n");
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "nvsizetoolcups: queue 'labels': the labels on standard input do not read\n");
  EXPECT_EQ(cupsd->FetchPpd("labels"), before);

  // A removal on a queue without a PPD has nothing to do, nor has one made
  // at once (the way back of a change) on a queue the server lacks, which
  // it says; asked in two steps there it fails, naming the queues there.
  MakeQueueWithoutPpd("raw");
  const std::string removal = "remove\t" + std::string(kB) + "\n";
  RunResult nothing = Run({"-P", "raw", "-d", "A", "-show", "1"}, removal + "now\n", removal_env);
  EXPECT_EQ(nothing.status, 0) << nothing.err;
  // Nor has the way back of a removal there (an addition made at once):
  // the removal took nothing out of it.
  RunResult put_back = Add(kA, "A", 50, "", "raw");
  EXPECT_EQ(put_back.status, 0);
  EXPECT_EQ(put_back.err, "nvsizetoolcups: queue 'raw': the queue has no PPD (a driverless "
                          "queue?); nothing to take back there\n");
  RunResult missing =
      Run({"-P", "nosuch", "-d", "A", "-show", "1"}, removal + "now\n", removal_env);
  EXPECT_EQ(missing.status, 0);
  EXPECT_EQ(missing.err, "nvsizetoolcups: queue 'nosuch': the CUPS server " + cupsd->Server() +
                             " has no such queue (it has 'labels', 'raw'); nothing to take back "
                             "there\n");
  RunResult asked =
      Run({"-P", "nosuch", "-d", "A", "-show", "1"}, removal + "state\n", removal_env);
  EXPECT_EQ(asked.status, 1);
  EXPECT_EQ(asked.err, "nvsizetoolcups: queue 'nosuch': the CUPS server " + cupsd->Server() +
                           " has no such queue (it has 'labels', 'raw')\n");
  EXPECT_EQ(cupsd->FetchPpd("labels"), before);
}

// A server that goes away in the middle of a request is said to have done
// so, never with the text of an unrelated errno ("Success").
TEST_F(NvSizeToolCupsTest, AServerThatGoesAwayMidRequestIsSaidToHaveGone) {
  const std::string before = cupsd->FetchPpd("labels");
  struct Case {
    const char* cut;
    const char* failure;
    int status;  // 4: sent, so the queue may hold the change
  };
  const Case cases[] = {
      {"GET /printers/labels.ppd", "cannot fetch the queue's PPD: ", 1},
      {"POST /admin/", "the PPD cannot be put back: ", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cut);
    CuttingProxy proxy(cupsd->Server(), c.cut);
    ASSERT_TRUE(proxy.Started());
    const RunResult added = Add(kA, "A", 50, "", "labels", proxy.Server());
    EXPECT_EQ(added.status, c.status);
    EXPECT_GE(proxy.cuts(), 1);
    const std::string start = "nvsizetoolcups: queue 'labels': " + std::string(c.failure);
    const std::string closed = start + "the CUPS server " + proxy.Server() + " closed the connection";
    const std::string failed = start + "the connection to the CUPS server " + proxy.Server() + " failed: ";
    EXPECT_TRUE(added.err.rfind(closed, 0) == 0 || added.err.rfind(failed, 0) == 0) << added.err;
    EXPECT_EQ(added.err.find("Success"), std::string::npos) << added.err;
    EXPECT_EQ(added.err.find("No such file"), std::string::npos) << added.err;
    EXPECT_EQ(added.err.ends_with("; the queue may hold the change\n"), c.status == 4) << added.err;
  }
  // The cut came before the hand-back was whole: the queue is as it was.
  EXPECT_EQ(cupsd->FetchPpd("labels"), before);

  // A hand-back the server took, whose answer was lost: the change is
  // there, and the program says it may be.
  CuttingProxy lost(cupsd->Server(), "POST /admin/", [] { return CuttingProxy::Cut::kAnswer; });
  ASSERT_TRUE(lost.Started());
  const RunResult added = Add(kA, "A", 50, "", "labels", lost.Server());
  EXPECT_EQ(added.status, 4);
  EXPECT_EQ(lost.cuts(), 1);
  EXPECT_TRUE(added.err.ends_with("; the queue may hold the change\n")) << added.err;
  EXPECT_NE(cupsd->FetchPpd("labels").find(kA), std::string::npos);
}

// A queue deleted after the program found it has no PPD to fetch: that is
// said of the queue, not taken for a queue without one.
TEST_F(NvSizeToolCupsTest, AQueueDeletedMidRunIsSaidToBeGone) {
  ASSERT_TRUE(cupsd->AddSlowQueue("doomed", LABELS_PPD_PATH)) << cupsd->Error();
  // The queue goes as the program asks for its PPD.
  CuttingProxy proxy(cupsd->Server(), "GET /printers/doomed.ppd", [this] {
    const RunResult deleted = RunProgram("/usr/sbin/lpadmin", {"lpadmin", "-x", "doomed"},
                                         {{"CUPS_SERVER", cupsd->Server()}});
    EXPECT_EQ(deleted.status, 0) << deleted.err;
    return CuttingProxy::Cut::kNone;
  });
  ASSERT_TRUE(proxy.Started());
  const RunResult added = Add(kA, "A", 50, "", "doomed", proxy.Server());
  EXPECT_EQ(proxy.cuts(), 1);
  // Made at once, the addition is a change's way back: there is nothing
  // to put back in a queue that is gone.
  EXPECT_EQ(added.status, 0);
  EXPECT_EQ(added.err, "nvsizetoolcups: queue 'doomed': the CUPS server " + proxy.Server() +
                           " no longer has the queue; nothing to take back there\n");
}

// A sync whose PPD would pass the size the kit reads back is refused before
// the hand-back: the queue keeps a PPD every later change can read.
TEST_F(NvSizeToolCupsTest, ASyncPastTheSizeLimitIsRefusedWithNothingChanged) {
  const std::string before = cupsd->FetchPpd("labels");
  std::vector<std::string> labels;
  char id[16];
  for (unsigned i = 0; i < 15000; ++i) {
    std::snprintf(id, sizeof id, "NvL0320A0C%05X", i);
    labels.push_back(Handed(id, "Label " + std::to_string(i), 50));
  }
  auto first = [&labels](size_t count) {
    std::string text;
    for (size_t i = 0; i < count && i < labels.size(); ++i) text += labels[i];
    return text;
  };
  const RunResult synced = Run({"-P", "labels", "-sync"}, first(labels.size()));
  EXPECT_EQ(synced.status, 1);
  EXPECT_EQ(synced.out, "");
  const std::string start = "nvsizetoolcups: queue 'labels': the queue's PPD would be larger "
                            "than 16 MB, more than the kit reads back; it can hold about ";
  ASSERT_EQ(synced.err.rfind(start, 0), 0u) << synced.err;
  const std::string rest = synced.err.substr(start.size());
  const size_t most = std::stoul(rest);
  EXPECT_GT(most, 1000u);
  EXPECT_LT(most, labels.size());
  EXPECT_EQ(rest.substr(rest.find(' ')), " labels; nothing was changed\n");
  EXPECT_EQ(cupsd->FetchPpd("labels"), before);
  // As many as it said fit are taken, and read back.
  const RunResult fitting = Run({"-P", "labels", "-sync"}, first(most));
  EXPECT_EQ(fitting.status, 0) << fitting.err;
  const RunResult listed = Run({"-P", "labels", "-list"}, first(most));
  EXPECT_EQ(listed.status, 0) << listed.err;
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

namespace {

// A server that sends a PPD larger than any PPD is refused without the
// program growing to hold it; a server that answers a byte at a time is
// given up on at the whole deadline of a request.
class HostileServerTest : public ::testing::Test {
 protected:
  RunResult State(const std::string& server, const std::string& queue) const {
    tree.Write("input", "need\tppd\n");
    return RunProgram("/bin/sh",
                      {"sh", "-c", "exec \"$0\" \"$@\" <\"$NV_TEST_INPUT\"", NVSIZETOOLCUPS_PATH,
                       "-P", queue, "-state"},
                      {{"CUPS_SERVER", server},
                       {"HOME", tree.Root()},
                       {"NV_TEST_INPUT", tree.Path("input")},
                       {"NV_REQUEST_SECONDS", std::to_string(kDeadline)}});
  }
  // The whole deadline of a request, shortened from 30 s.
  static constexpr int kDeadline = 3;
  TempTree tree;
};

TEST_F(HostileServerTest, AHugePpdIsRefused) {
  ASSERT_TRUE(CanRunPrivateCupsd());
  PrivateCupsd cupsd(LABELS_PPD_PATH);
  ASSERT_TRUE(cupsd.Started()) << cupsd.Error();
  std::string ppd = cupsd.FetchPpd("labels");
  ppd.reserve(ppd.size() + (17u << 20));
  const std::string comment = "*% " + std::string(76, 'x') + "\n";
  while (ppd.size() < (17u << 20)) ppd += comment;
  tree.Write("huge.ppd", ppd);
  ASSERT_TRUE(cupsd.AddSlowQueue("huge", tree.Path("huge.ppd"))) << cupsd.Error();
  RunResult state = State(cupsd.Server(), "huge");
  EXPECT_EQ(state.status, 1);
  EXPECT_EQ(state.out, "");
  EXPECT_EQ(state.err, "nvsizetoolcups: queue 'huge': the queue's PPD is larger than 16 MB; "
                       "nothing was changed\n");
}

TEST_F(HostileServerTest, AServerThatDripsIsGivenUpOnAtTheDeadline) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  ASSERT_EQ(listen(listener, 8), 0);
  std::atomic<bool> done{false};
  // Answers every connection with the start of a reply, then a byte every
  // half second: never silent long enough for a per-read bound.
  std::thread server([&] {
    std::vector<std::thread> drips;
    while (!done) {
      pollfd ready = {listener, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      const int client = accept(listener, nullptr, nullptr);
      if (client < 0) continue;
      drips.emplace_back([client, &done] {
        const char head[] = "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\n"
                            "Content-Length: 100000\r\n\r\n";
        bool open = send(client, head, sizeof head - 1, MSG_NOSIGNAL) > 0;
        while (open && !done) {
          std::this_thread::sleep_for(std::chrono::milliseconds(500));
          open = send(client, "\x01", 1, MSG_NOSIGNAL) == 1;
        }
        close(client);
      });
    }
    for (std::thread& drip : drips) drip.join();
  });
  const auto start = std::chrono::steady_clock::now();
  RunResult state = State("127.0.0.1:" + std::to_string(ntohs(address.sin_port)), "labels");
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
  done = true;
  server.join();
  close(listener);
  EXPECT_EQ(state.status, 1);
  EXPECT_EQ(state.err, "nvsizetoolcups: queue 'labels': the CUPS server 127.0.0.1:" +
                           std::to_string(ntohs(address.sin_port)) +
                           " did not answer within " + std::to_string(kDeadline) + " s\n");
  EXPECT_LT(seconds.count(), kDeadline + 5) << "ran past the deadline";
}

}  // namespace
