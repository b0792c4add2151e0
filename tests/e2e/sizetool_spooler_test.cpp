// The paper size tool with the real nvsizetoolcups against a private print
// server: custom labels appear among the queue's page sizes and go again.
// libcups' PPD reader is marked deprecated, but it is what print dialogs and
// filters still read a queue's page sizes with: the test reads them alike.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "cutting_proxy.h"
#include "machine_needs.h"
#include "private_cupsd.h"
#include "sizetool_fixture.h"

namespace {

using Args = std::vector<std::string>;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> Fields(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::stringstream stream(line);
  std::string field;
  while (std::getline(stream, field, separator)) fields.push_back(field);
  return fields;
}

class SizeSpoolerTest : public SizeToolTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CanRunPrivateCupsd());
    cupsd = std::make_unique<PrivateCupsd>(LABELS_PPD_PATH);
    ASSERT_TRUE(cupsd->Started()) << cupsd->Error();
    original = cupsd->FetchPpd("labels");
    ASSERT_NE(original, "");
    WriteStandardFiles();
    InstallSibling(NVSIZETOOLCUPS_PATH);
  }

  std::map<std::string, std::string> ServerEnv() const {
    return {{"CUPS_SERVER", cupsd->Server()}, {"HOME", tree.Root()}};
  }
  RunResult RunTool(const Args& args) const { return Run(args, ServerEnv()); }
  RunResult RunCups(const Args& args) const {
    Args argv = {"nvsizetoolcups"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::map<std::string, std::string> env = ServerEnv();
    env["NV_TAVRIX_ROOT"] = tree.Root();
    return RunProgram(NVSIZETOOLCUPS_PATH, argv, env);
  }

  // Adds a label and expects the tool to succeed in silence.
  void Add(const Args& args) const {
    RunResult result = RunTool(args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
  }

  // The identifier the function file lists for a label name.
  std::string IdOf(const std::string& name) const {
    for (const std::string& line : Lines(tree.Read(FuncFile()))) {
      if (line.size() > 16 && line.substr(16) == name) return line.substr(0, 15);
    }
    return "";
  }

  // The lines of the queue's PPD that hold text.
  std::vector<std::string> PpdLinesWith(const std::string& text) const {
    std::vector<std::string> found;
    for (const std::string& line : Lines(cupsd->FetchPpd("labels"))) {
      if (line.find(text) != std::string::npos) found.push_back(line);
    }
    return found;
  }

  // The queue's page size choices as lpoptions lists them.
  std::vector<std::string> PageSizeChoices() const {
    for (const std::string& line : Lines(cupsd->Options("labels"))) {
      if (line.rfind("PageSize/", 0) == 0) return Fields(line.substr(line.find(": ") + 2), ' ');
    }
    return {};
  }

  // The figures after the identifier in a line of a driver's geometry file.
  std::vector<std::string> DriverFigures(const std::string& file, const std::string& id) const {
    for (const std::string& line : Lines(tree.Read(file))) {
      if (line.rfind(id + ":\t", 0) == 0) {
        std::vector<std::string> fields = Fields(line, '\t');
        return {fields.begin() + 1, fields.end()};
      }
    }
    return {};
  }

  // Makes another queue on the server, from the PPD text.
  void MakeQueue(const std::string& queue, const std::string& ppd) const {
    tree.Write(queue + ".ppd", ppd);
    Args args = {"lpadmin", "-p", queue, "-E", "-v", "file:///dev/null"};
    if (!ppd.empty()) args.insert(args.end(), {"-P", tree.Path(queue + ".ppd")});
    RunResult made = RunProgram("/usr/sbin/lpadmin", args, ServerEnv());
    ASSERT_EQ(made.status, 0) << made.err;
  }

  // A page size of a queue as libcups reads the PPD the server hands out.
  struct ReadSize {
    bool found = false;
    std::string text;  // the choice's text, UTF-8
    float width = 0, length = 0, left = 0, bottom = 0, right = 0, top = 0;
  };
  ReadSize ReadPageSize(const std::string& queue, const std::string& keyword) const {
    ReadSize read;
    tree.Write("read.ppd", cupsd->FetchPpd(queue));
    ppd_file_t* ppd = ppdOpenFile(tree.Path("read.ppd").c_str());
    EXPECT_NE(ppd, nullptr) << "libcups cannot read the queue's PPD";
    if (ppd == nullptr) return read;
    ppd_size_t* size = ppdPageSize(ppd, keyword.c_str());
    ppd_choice_t* choice = ppdFindChoice(ppdFindOption(ppd, "PageSize"), keyword.c_str());
    if (size != nullptr && choice != nullptr) {
      read = {true,        choice->text, size->width, size->length,
              size->left,  size->bottom, size->right, size->top};
    }
    ppdClose(ppd);
    return read;
  }

  // Status and report of cupstestppd on the queue's PPD as it is now.
  RunResult TestPpd(const std::string& queue) const {
    tree.Write("tested.ppd", cupsd->FetchPpd(queue));
    return RunProgram("/usr/bin/cupstestppd", {"cupstestppd", tree.Path("tested.ppd")});
  }

  // A second model's tree with the standard files, its sibling the real one.
  std::string SecondModel() {
    const std::string first = model;
    model = "kl6122ax";
    WriteStandardFiles();
    InstallSibling(NVSIZETOOLCUPS_PATH);
    const std::string second = model;
    model = first;
    return second;
  }

  // Adds labels A0, A1, ... with this model and B0, B1, ... with the model
  // second (run with env), a pair at once each time: every run succeeds,
  // and the queue has every label once.
  void AddPairsAtOnce(const std::string& second, const std::map<std::string, std::string>& env,
                      int pairs) const {
    for (int i = 0; i < pairs; ++i) {
      std::vector<RunResult> results(2);
      std::thread other([&] {
        results[1] = RunAs("nvsizetoollpr_" + second,
                           {"-P", "labels", "-n", "B" + std::to_string(i), "-w", "40", "-h", "30"},
                           env);
      });
      results[0] = RunTool({"-P", "labels", "-n", "A" + std::to_string(i), "-w", "40", "-h", "30"});
      other.join();
      for (const RunResult& result : results) EXPECT_EQ(result.status, 0) << result.err;
    }
    const std::string ppd = cupsd->FetchPpd("labels");
    int entries = 0;
    for (const std::string& line : Lines(ppd)) {
      if (line.rfind("*PageSize NvL", 0) == 0) ++entries;
    }
    EXPECT_EQ(entries, 2 * pairs);
    for (int i = 0; i < pairs; ++i) {
      EXPECT_NE(ppd.find("/A" + std::to_string(i) + ": "), std::string::npos) << i;
      EXPECT_NE(ppd.find("/B" + std::to_string(i) + ": "), std::string::npos) << i;
    }
  }

  // The queue's own options, as `lpoptions -p queue` lists them.
  std::string QueueOptions(const std::string& queue) const {
    RunResult listed = RunProgram("/usr/bin/lpoptions", {"lpoptions", "-p", queue}, ServerEnv());
    EXPECT_EQ(listed.status, 0) << listed.err;
    return listed.out;
  }

  std::unique_ptr<PrivateCupsd> cupsd;
  std::string original;  // the queue's PPD before the test
};

// Millimetres as a command line gives them.
std::string Mm(double mm) {
  std::ostringstream text;
  text << mm;
  return text.str();
}

// Points for millimetres, as PPD readers get them.
double Points(double mm) { return mm / 25.4 * 72; }

TEST_F(SizeSpoolerTest, AddedLabelIsAPageSizeWithTheDriversFigures) {
  Add({"-P", "labels", "-n", "Ship It", "-w", "30.5", "-h", "40.25", "-g", "3", "-t", "3", "-b",
       "2", "-l", "1.5", "-r", "1.25", "-S", "1"});
  const std::string id = IdOf("Ship It");
  ASSERT_EQ(id.size(), 15u);
  std::vector<std::string> choices = PageSizeChoices();
  EXPECT_EQ(std::count(choices.begin(), choices.end(), id), 1) << ::testing::PrintToString(choices);

  const std::vector<std::string> size = DriverFigures(DimensionFile(), id);
  const std::vector<std::string> area = DriverFigures(ImagingFile(), id);
  ASSERT_EQ(size, (std::vector<std::string>{"86.46", "114.09"}));
  // The driver's own order: left, top, right edge, far edge.
  ASSERT_EQ(area, (std::vector<std::string>{"4.25", "8.50", "82.91", "108.43"}));
  const std::string page = "\"<</PageSize[" + size[0] + " " + size[1] +
                           "]/ImagingBBox null>>setpagedevice\"";
  // The PPD's order: from the bottom-left corner, so the bottom margin
  // (2 mm) comes second and the top one (3 mm) takes off the upper edge.
  const std::vector<std::string> lines = PpdLinesWith(id);
  const std::vector<std::string> entries(lines.begin(),
                                         lines.begin() + std::min<size_t>(4, lines.size()));
  EXPECT_EQ(entries, (std::vector<std::string>{
                         "*PageSize " + id + "/Ship It: " + page,
                         "*PageRegion " + id + "/Ship It: " + page,
                         "*ImageableArea " + id + "/Ship It: \"4.25 5.67 82.91 105.59\"",
                         "*PaperDimension " + id + "/Ship It: \"" + size[0] + " " + size[1] +
                             "\""}));
}

TEST_F(SizeSpoolerTest, PpdReadersGetTheFourMarginsRight) {
  struct Case {
    double width, length, top, bottom, left, right;
  } cases[] = {
      {30.5, 40.25, 3, 2, 1.5, 1.25},
      {62, 100, 1.5, 1.5, 3, 3},
      {40, 30, 0, 5, 3, 4.5},
      {50.8, 25.4, 6.35, 0, 0, 12.7},
  };
  for (const Case& c : cases) {
    const std::string name = "M " + Mm(c.width) + "x" + Mm(c.length);
    SCOPED_TRACE(name);
    Add({"-P", "labels", "-n", name, "-w", Mm(c.width), "-h",
         Mm(c.length), "-t", Mm(c.top), "-b", Mm(c.bottom),
         "-l", Mm(c.left), "-r", Mm(c.right), "-S", "1"});
    const ReadSize read = ReadPageSize("labels", IdOf(name));
    ASSERT_TRUE(read.found);
    // Two decimals in the PPD, single precision in libcups.
    const double near = 0.006;
    EXPECT_NEAR(read.width, Points(c.width), near);
    EXPECT_NEAR(read.length, Points(c.length), near);
    EXPECT_NEAR(read.left, Points(c.left), near);
    EXPECT_NEAR(read.bottom, Points(c.bottom), near);
    // These two are differences of two rounded figures.
    EXPECT_NEAR(read.width - read.right, Points(c.right), 2 * near);
    EXPECT_NEAR(read.length - read.top, Points(c.top), 2 * near);
  }
}

// Names in the queue's PPD encoding: libcups gives back the name, with "?"
// for a character the encoding cannot hold; addition and deletion leave
// the PPD as it was.
TEST_F(SizeSpoolerTest, NamesReachPpdReadersInThePpdsEncoding) {
  std::string utf8 = original;
  const std::string latin1 = "*LanguageEncoding: ISOLatin1";
  ASSERT_NE(utf8.find(latin1), std::string::npos);
  utf8.replace(utf8.find(latin1), latin1.size(), "*LanguageEncoding: UTF-8");
  MakeQueue("utf8", utf8);
  const std::string utf8_original = cupsd->FetchPpd("utf8");

  const std::string etiquette = "\xC3\x89tiquette gr\xC3\xBCn";
  const std::string euro = "Box \xE2\x82\xAC" "5";
  struct Case {
    std::string queue, name, text;
  } cases[] = {
      {"labels", etiquette, etiquette},
      {"utf8", etiquette, etiquette},
      {"labels", euro, "Box ?5"},
      {"utf8", euro, euro},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.queue + ": " + c.name);
    Add({"-P", c.queue, "-n", c.name, "-w", "40", "-h", "30", "-S", "1"});
    const ReadSize read = ReadPageSize(c.queue, IdOf(c.name));
    ASSERT_TRUE(read.found);
    EXPECT_EQ(read.text, c.text);
    RunResult removed = RunTool({"-P", c.queue, "-d", c.name});
    EXPECT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(removed.err, "");
  }
  EXPECT_EQ(cupsd->FetchPpd("labels"), original);
  EXPECT_EQ(cupsd->FetchPpd("utf8"), utf8_original);
}

// Two names that the Latin-1 PPD shows alike: a deletion takes the label
// the driver means, found by its identifier, and leaves the other.
TEST_F(SizeSpoolerTest, DeletionFindsTheLabelByItsIdentifier) {
  const std::string euro = "Box \xE2\x82\xAC" "5", rouble = "Box \xE2\x82\xBD" "5";
  Add({"-P", "labels", "-n", euro, "-w", "40", "-h", "30", "-S", "1"});
  Add({"-P", "labels", "-n", rouble, "-w", "40", "-h", "30", "-S", "1"});
  const std::string kept = IdOf(rouble);
  EXPECT_EQ(PpdLinesWith("/Box ?5: ").size(), 8u);
  RunResult removed = RunTool({"-P", "labels", "-d", euro});
  EXPECT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(PpdLinesWith("/Box ?5: ").size(), 4u);
  EXPECT_EQ(PpdLinesWith(kept + "/Box ?5: ").size(), 4u);
}

TEST_F(SizeSpoolerTest, MarginConstraintsComeAndGoAndThePpdStaysValid) {
  RunResult tested = TestPpd("labels");
  ASSERT_EQ(tested.status, 0) << tested.out;
  Add({"-P", "labels", "-n", "Short", "-w", "40", "-h", "30", "-S", "1"});
  const std::string id = IdOf("Short");
  // A 30 mm label allows margins below 15 mm only.
  std::vector<std::string> expected;
  for (int margin = 15; margin <= 30; ++margin) {
    expected.push_back("*UIConstraints:\t*NvMargin " + std::to_string(margin) +
                       "\t*PageSize " + id);
  }
  EXPECT_EQ(PpdLinesWith("*UIConstraints:"), expected);
  tested = TestPpd("labels");
  EXPECT_EQ(tested.status, 0) << tested.out;

  RunResult removed = RunTool({"-P", "labels", "-d", "Short"});
  EXPECT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(PpdLinesWith("*UIConstraints:"), std::vector<std::string>{});
  tested = TestPpd("labels");
  EXPECT_EQ(tested.status, 0) << tested.out;
  EXPECT_EQ(cupsd->FetchPpd("labels"), original);
}

// A queue without a PPD has no page size: a deletion goes through to the
// driver's files, an addition fails as before.
TEST_F(SizeSpoolerTest, QueueWithoutAPpd) {
  MakeQueue("raw", "");
  RunResult removed = RunTool({"-P", "raw", "-d", "Other"});
  EXPECT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(removed.err, "");
  EXPECT_EQ(IdOf("Other"), "");

  const Snapshot before = TakeData();
  RunResult added = RunTool({"-P", "raw", "-n", "Tag", "-w", "40", "-h", "30"});
  EXPECT_EQ(added.status, 255);
  EXPECT_EQ(added.err, "nvsizetoolcups: queue 'raw': the queue has no PPD (a driverless queue?)\n" +
                           FailureLine(true, "Tag",
                                       tree.Path(SiblingFile()) + " ended with status 1"));
  ExpectSame(before);
}

// A deletion on a queue without a PPD, stopped once its journal stands and
// before the spooler side answers: the next change of either tool takes it
// back (the way back has nothing to put back in that queue) instead of
// failing on it for good.
TEST_F(SizeSpoolerTest, AStoppedDeletionOnAQueueWithoutAPpdIsTakenBack) {
  MakeQueue("raw", "");
  const Snapshot before = TakeData();
  InstallSiblingScript("while [ ! -e '" + tree.Path(InfDir()) +
                       "/.nvlabelkit-journal' ]; do sleep 0.01; done\n"
                       "kill -KILL $PPID\nexit 1");
  RunResult stopped = RunTool({"-P", "raw", "-d", "Other"});
  EXPECT_EQ(stopped.status, 128 + SIGKILL) << stopped.err;
  ASSERT_TRUE(tree.Exists(InfDir() + "/.nvlabelkit-journal"));
  InstallSibling(NVSIZETOOLCUPS_PATH);
  std::map<std::string, std::string> env = ServerEnv();
  env["NV_TAVRIX_ROOT"] = tree.Root();
  RunResult changed =
      RunProgram(NVLABELCONF_PATH, {"nvlabelconf_" + model, "-P", "raw", "-copy", "2"}, env);
  EXPECT_EQ(changed.status, 0) << changed.err;
  EXPECT_FALSE(tree.Exists(InfDir() + "/.nvlabelkit-journal"));
  Snapshot expected = before;
  expected[RcFile()] = {tree.Read(RcFile()), tree.Mode(RcFile())};
  ExpectSame(expected);
  EXPECT_NE(IdOf("Other"), "");
  RunResult removed = RunTool({"-P", "raw", "-d", "Other"});
  EXPECT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(IdOf("Other"), "");
}

// A hand-back the server takes but whose answer is lost: the spooler side
// says the queue may hold the change, and the run takes it back at once,
// driver and queue, instead of leaving the queue with a label the driver
// does not have.
TEST_F(SizeSpoolerTest, AHandBackWhoseAnswerIsLostIsTakenBackAtOnce) {
  const Snapshot before = TakeData();
  int seen = 0;
  CuttingProxy proxy(cupsd->Server(), "POST /admin/", [&seen] {
    return ++seen == 1 ? CuttingProxy::Cut::kAnswer : CuttingProxy::Cut::kNone;
  });
  ASSERT_TRUE(proxy.Started());
  std::map<std::string, std::string> env = ServerEnv();
  env["CUPS_SERVER"] = proxy.Server();
  RunResult added = Run({"-P", "labels", "-n", "Tag", "-w", "40", "-h", "30"}, env);
  EXPECT_EQ(added.status, 255);
  EXPECT_NE(added.err.find("; the queue may hold the change\n"), std::string::npos) << added.err;
  EXPECT_TRUE(added.err.ends_with(
      FailureLine(true, "Tag", tree.Path(SiblingFile()) + " ended with status 4")))
      << added.err;
  EXPECT_GE(proxy.cuts(), 2);  // the change, then its way back
  ExpectSame(before);
  EXPECT_EQ(cupsd->FetchPpd("labels"), original);
  EXPECT_FALSE(tree.Exists(InfDir() + "/.nvlabelkit-journal"));
}

// A server that takes the connection and never answers: the program gives
// up after its bound and says so.
TEST_F(SizeSpoolerTest, ServerThatNeverAnswers) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 8), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string server = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

  Args argv = {"nvsizetoolcups", "-P", "labels", "-d", "Other", "-show", "1"};
  std::map<std::string, std::string> env = ServerEnv();
  env["CUPS_SERVER"] = server;
  // The bound shortened from 30 s; only shorter ones are taken.
  env["NV_REQUEST_SECONDS"] = "2";
  RunResult result = RunProgram(NVSIZETOOLCUPS_PATH, argv, env);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "nvsizetoolcups: queue 'labels': the CUPS server " + server +
                " did not answer within 2 s\n");
  // Through the paper size tool, which passes the bound on.
  std::map<std::string, std::string> tool_env = env;
  tool_env.erase("NV_TAVRIX_ROOT");
  RunResult tool = Run({"-P", "labels", "-d", "Other"}, tool_env);
  EXPECT_NE(tool.status, 0);
  EXPECT_NE(tool.err.find(" did not answer within 2 s\n"), std::string::npos) << tool.err;
  close(listener);
}

// Two models add labels to one queue at the same moment, many times: the
// queue keeps every one of them.
TEST_F(SizeSpoolerTest, TwoModelsAddingToOneQueueAtOnceLoseNothing) {
  AddPairsAtOnce(SecondModel(), ServerEnv(), 12);
}

TEST_F(SizeSpoolerTest, SameNameAgainReplacesTheEntries) {
  Add({"-P", "labels", "-n", "Tag", "-w", "40", "-h", "30", "-S", "1"});
  const std::string first = IdOf("Tag");
  Add({"-P", "labels", "-n", "Tag", "-w", "50", "-h", "30", "-S", "1"});
  const std::string second = IdOf("Tag");
  ASSERT_NE(first, second);
  EXPECT_EQ(PpdLinesWith(first), std::vector<std::string>{});
  EXPECT_EQ(PpdLinesWith(second + "/").size(), 4u);
  EXPECT_EQ(PpdLinesWith("/Tag:").size(), 4u);
  EXPECT_EQ(PpdLinesWith("/Tag:")[3], "*PaperDimension " + second + "/Tag: \"141.73 85.04\"");
}

// The queue's media-default is told as the server reads it: a media name
// selects the first page size of its dimensions in the PPD. A deletion
// drops it only when it selects the deleted label, not when it selects a
// same-size label before it or a built-in size of those dimensions.
TEST_F(SizeSpoolerTest, ADeletionDropsOnlyADefaultThatSelectsTheDeletedLabel) {
  struct Case {
    const char* title;
    const char* value;    // the media-default, "Second" for that label's keyword
    const char* deleted;  // the label deleted
    bool dropped;
  };
  const Case cases[] = {
      {"the media name of two labels, the second deleted", "custom_45x35mm_45x35mm", "Second",
       false},
      {"the media name of two labels, the first deleted", "custom_45x35mm_45x35mm", "First", true},
      {"the media name of a built-in size", "custom_50x100mm_50x100mm", "Fifty", false},
      {"the deleted label's keyword", "Second", "Second", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    WriteStandardFiles();
    InstallSibling(NVSIZETOOLCUPS_PATH);
    ASSERT_TRUE(cupsd->Admin({"-p", "labels", "-P", LABELS_PPD_PATH, "-R", "media-default"}))
        << cupsd->Error();
    Add({"-P", "labels", "-n", "First", "-w", "45", "-h", "35"});
    Add({"-P", "labels", "-n", "Second", "-w", "45", "-h", "35"});
    Add({"-P", "labels", "-n", "Fifty", "-w", "50", "-h", "100"});
    const std::string value = std::string(c.value) == "Second" ? IdOf("Second") : c.value;
    ASSERT_TRUE(cupsd->Admin({"-p", "labels", "-o", "media-default=" + value})) << cupsd->Error();
    ASSERT_NE(QueueOptions("labels").find("media=" + value), std::string::npos);
    RunResult deleted = RunTool({"-P", "labels", "-d", c.deleted});
    EXPECT_EQ(deleted.status, 0) << deleted.err;
    EXPECT_EQ(QueueOptions("labels").find("media=" + value) == std::string::npos, c.dropped)
        << QueueOptions("labels");
  }
}

// --sync takes out a page size the driver no longer has by the same rule:
// a media-default that selects it by its media name goes with it, one that
// selects a label the driver keeps stays.
TEST_F(SizeSpoolerTest, ASyncDropsADefaultThatSelectsTheOrphanByItsMediaName) {
  for (const bool kept_first : {false, true}) {
    SCOPED_TRACE(kept_first ? "a kept label of its size first" : "the orphan alone");
    WriteStandardFiles();
    InstallSibling(NVSIZETOOLCUPS_PATH);
    ASSERT_TRUE(cupsd->Admin({"-p", "labels", "-P", LABELS_PPD_PATH, "-R", "media-default"}))
        << cupsd->Error();
    if (kept_first) Add({"-P", "labels", "-n", "Kept", "-w", "47", "-h", "37"});
    Add({"-P", "labels", "-n", "Orphan", "-w", "47", "-h", "37"});
    // The driver forgets the label; the queue keeps it.
    InstallSibling(RECORDING_SIBLING_PATH);
    ASSERT_EQ(RunTool({"-P", "labels", "-d", "Orphan"}).status, 0);
    InstallSibling(NVSIZETOOLCUPS_PATH);
    ASSERT_TRUE(cupsd->Admin({"-p", "labels", "-o", "media-default=custom_47x37mm_47x37mm"}))
        << cupsd->Error();
    RunResult synced = RunTool({"-P", "labels", "--sync"});
    EXPECT_EQ(synced.status, 0) << synced.err;
    EXPECT_EQ(QueueOptions("labels").find("media=custom_47x37mm_47x37mm") == std::string::npos,
              !kept_first)
        << QueueOptions("labels");
  }
}

TEST_F(SizeSpoolerTest, DeletionRemovesTheLabelAndResetsADefaultThatWasIt) {
  Add({"-P", "labels", "-n", "Tag", "-w", "40", "-h", "30", "-S", "1"});
  Add({"-P", "labels", "-n", "Keep", "-w", "40", "-h", "30", "-S", "1"});
  const std::string tag = IdOf("Tag");
  // The administrator makes the label the queue's default.
  RunResult admin = RunProgram("/usr/sbin/lpadmin", {"lpadmin", "-p", "labels", "-o",
                                                     "PageSize=" + tag, "-o",
                                                     "media-default=" + tag},
                               ServerEnv());
  ASSERT_EQ(admin.status, 0) << admin.err;
  ASSERT_EQ(PpdLinesWith("*DefaultPageSize:"), std::vector<std::string>{"*DefaultPageSize: " + tag});
  EXPECT_NE(std::find(PageSizeChoices().begin(), PageSizeChoices().end(), "*" + tag),
            PageSizeChoices().end());

  ASSERT_NE(QueueOptions("labels").find("media=" + tag), std::string::npos);

  RunResult result = RunTool({"-P", "labels", "-d", "Tag"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(PpdLinesWith(tag), std::vector<std::string>{});
  // The server's own default, sent with every job that names no size, is
  // gone with the label.
  EXPECT_EQ(QueueOptions("labels").find(tag), std::string::npos) << QueueOptions("labels");
  EXPECT_EQ(PpdLinesWith("*DefaultPageSize:"), std::vector<std::string>{"*DefaultPageSize: 80X1"});
  std::vector<std::string> choices = PageSizeChoices();
  EXPECT_NE(std::find(choices.begin(), choices.end(), "*80X1"), choices.end());
  EXPECT_EQ(PpdLinesWith(IdOf("Keep") + "/").size(), 4u);

  // Deleting the other one leaves the PPD as it was.
  result = RunTool({"-P", "labels", "-d", "Keep"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(PpdLinesWith("NvL"), std::vector<std::string>{});
}

TEST_F(SizeSpoolerTest, NamesWithAnyBytesComeAndGo) {
  struct Case {
    std::string name;
    std::string text;  // as the PPD shows it
  } cases[] = {
      {"Box 100 x 150", "Box 100 x 150"},
      {"say \"hi\" 'you'", "say \"hi\" 'you'"},
      {"ratio 2:1", "ratio 2<3A>1"},
      {"Gr\xC3\xBC\xC3\x9F" "e", "Gr<FCDF>e"},  // in the PPD's Latin-1
      {"<b>;$x", "<3C>b<3E>;$x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Add({"-P", "labels", "-n", c.name, "-w", "40", "-h", "30", "-S", "1"});
    const std::string id = IdOf(c.name);
    ASSERT_EQ(id.size(), 15u);
    EXPECT_EQ(PpdLinesWith(id + "/" + c.text + ": ").size(), 4u);
  }
  for (const Case& c : cases) {
    RunResult result = RunTool({"-P", "labels", "-d", c.name});
    EXPECT_EQ(result.status, 0) << result.err;
  }
  EXPECT_EQ(cupsd->FetchPpd("labels"), original);
}

TEST_F(SizeSpoolerTest, FiftyLabelsInARowSurviveARestart) {
  for (int i = 0; i < 50; ++i) {
    Add({"-P", "labels", "-n", "Label " + std::to_string(i), "-w", std::to_string(20 + i % 40), "-h",
         "30", "-S", "1"});
  }
  ASSERT_TRUE(cupsd->Restart()) << cupsd->Error();
  std::vector<std::string> choices = PageSizeChoices();
  std::set<std::string> listed(choices.begin(), choices.end());
  for (int i = 0; i < 50; ++i) {
    const std::string id = IdOf("Label " + std::to_string(i));
    EXPECT_EQ(listed.count(id), 1u) << id;
    EXPECT_EQ(PpdLinesWith(id + "/").size(), 4u) << id;
  }
  EXPECT_EQ(PpdLinesWith("/Label ").size(), 200u);
}

// A failure of the spooler side: one line naming the queue and the reason,
// then the tool's line naming the program and its status, status 255, and
// the driver's data files as they were.
TEST_F(SizeSpoolerTest, SpoolerFailuresLeaveTheDriverFilesAlone) {
  struct Case {
    const char* what;
    Args args;
    bool stop_server;
    std::string err;
  };
  const std::string server = cupsd->Server();
  const std::string ended = tree.Path(SiblingFile()) + " ended with status 1";
  const Case cases[] = {
      {"unknown queue", {"-P", "nosuch", "-n", "Tag", "-w", "40", "-h", "30"}, false,
       "nvsizetoolcups: queue 'nosuch': the CUPS server " + server +
           " has no such queue (it has 'labels')\n" + FailureLine(true, "Tag", ended)},
      {"unknown queue, deletion", {"-P", "lables", "-d", "Other"}, false,
       "nvsizetoolcups: queue 'lables': the CUPS server " + server +
           " has no such queue (it has 'labels')\n" + FailureLine(false, "Other", ended)},
      {"server down, addition", {"-P", "labels", "-n", "Tag", "-w", "40", "-h", "30"}, true,
       "nvsizetoolcups: queue 'labels': the CUPS server is not running (no answer on " + server +
           ")\n" + FailureLine(true, "Tag", ended)},
      {"server down, deletion", {"-P", "labels", "-d", "Other"}, true,
       "nvsizetoolcups: queue 'labels': the CUPS server is not running (no answer on " + server +
           ")\n" + FailureLine(false, "Other", ended)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetStandardFiles();
    InstallSibling(NVSIZETOOLCUPS_PATH);
    if (c.stop_server) cupsd->Stop();
    const Snapshot before = TakeData();
    RunResult result = RunTool(c.args);
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    ExpectSame(before);
    ExpectNoStrayFiles();
  }
}

// A label change is whole or nothing. Whatever fails, an addition, a
// replacement or a deletion ends with 255 and leaves the driver's files byte
// for byte as they were, the queue's PPD byte for byte as it was and its
// default options as they were: a data file that is missing, a directory or
// a FIFO is found before anything changes; a spooler side that fails on the
// change, or a server stopped between the question and the change, changes
// nothing in the queue and the files come back.
TEST_F(SizeSpoolerTest, AFailedChangeLeavesDriverAndQueueAsTheyWere) {
  const std::string real = NVSIZETOOLCUPS_PATH;
  enum class Broken { kNothing, kMissing, kDirectory, kFifo };
  struct Point {
    const char* what;
    std::string file;  // the data file broken, if any
    Broken broken = Broken::kNothing;
    std::string sibling;  // a script in the sibling's place, else the real one
    bool stops_server = false;
  };
  const std::vector<Point> points = {
      {"function file a directory", FuncFile(), Broken::kDirectory, "", false},
      {"paper information file a directory", PaperInfFile(), Broken::kDirectory, "", false},
      {"imaging-area file missing", ImagingFile(), Broken::kMissing, "", false},
      {"imaging-area file a FIFO", ImagingFile(), Broken::kFifo, "", false},
      {"paper-dimension file a directory", DimensionFile(), Broken::kDirectory, "", false},
      {"paper-dimension file missing", DimensionFile(), Broken::kMissing, "", false},
      {"media record a directory", TapeFile("Box A"), Broken::kDirectory, "", false},
      // The real spooler side, its input passed on a line at a time: the
      // go-ahead never comes (it ends called off), or comes after the
      // server has stopped.
      {"spooler side ends before the change", "", Broken::kNothing,
       "while IFS= read -r line; do [ \"$line\" = go ] && break; printf '%s\\n' \"$line\"; "
       "done | '" + real + "' \"$@\"",
       false},
      {"server stopped between the question and the change", "", Broken::kNothing,
       "while IFS= read -r line; do [ \"$line\" = go ] && " + cupsd->StopCommand() +
           " >/dev/null; printf '%s\\n' \"$line\"; done | '" + real + "' \"$@\"",
       true},
  };
  const Args first = {"-P", "labels", "-n", "Box A", "-w", "40", "-h", "30", "-S", "1"};
  const std::vector<std::pair<const char*, Args>> changes = {
      {"adding", {"-P", "labels", "-n", "Box A", "-w", "50", "-h", "40", "-S", "1"}},
      {"replacing", {"-P", "labels", "-n", "Box A", "-w", "50", "-h", "40", "-S", "1"}},
      {"deleting", {"-P", "labels", "-d", "Box A"}},
  };
  for (const auto& [change, args] : changes) {
    const bool adding = std::string(change) == "adding";
    for (const Point& point : points) {
      // Only an addition writes the media record.
      if (std::string(change) == "deleting" && point.file == TapeFile("Box A")) continue;
      SCOPED_TRACE(std::string(point.what) + ", " + change);
      ResetStandardFiles();
      InstallSibling(NVSIZETOOLCUPS_PATH);
      MakeQueue("labels", original);
      if (!adding) {
        Add(first);
        // The label is what jobs without a size print on.
        const std::string id = IdOf("Box A");
        ASSERT_TRUE(cupsd->Admin({"-p", "labels", "-o", "PageSize=" + id, "-o",
                                  "media-default=" + id}))
            << cupsd->Error();
      }
      std::vector<std::string> kept = DataFiles();
      if (!adding) kept.push_back(TapeFile("Box A"));
      kept.erase(std::remove(kept.begin(), kept.end(), point.file), kept.end());
      const Snapshot before = Take(kept);
      const std::string ppd = cupsd->FetchPpd("labels");
      const std::string options = QueueOptions("labels");
      const int changes_before = cupsd->QueueChangeRequests();
      if (point.broken != Broken::kNothing) unlink(tree.Path(point.file).c_str());
      if (point.broken == Broken::kDirectory) tree.MakeDir(point.file);
      if (point.broken == Broken::kFifo) {
        ASSERT_EQ(mkfifo(tree.Path(point.file).c_str(), 0644), 0);
      }
      if (!point.sibling.empty()) InstallSiblingScript(point.sibling);

      RunResult result = RunTool(args);
      EXPECT_EQ(result.status, 255);
      EXPECT_EQ(result.out, "");
      const std::string failed =
          std::string("Cannot ") + (std::string(change) == "deleting" ? "delete" : "add") +
          " label 'Box A': ";
      if (point.broken != Broken::kNothing) {
        const int error = point.broken == Broken::kMissing     ? ENOENT
                          : point.broken == Broken::kDirectory ? EISDIR
                                                               : EINVAL;
        EXPECT_EQ(result.err, failed + tree.Path(point.file) + ": " + std::strerror(error) + "\n");
      } else if (point.stops_server) {
        // The spooler side's line says what the server did not do (it may
        // go away at any request), then the tool's.
        const std::string last = failed + tree.Path(SiblingFile()) + " ended with status 1\n";
        EXPECT_EQ(result.err.rfind("nvsizetoolcups: queue 'labels': ", 0), 0u) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2) << result.err;
        ASSERT_GE(result.err.size(), last.size());
        EXPECT_EQ(result.err.substr(result.err.size() - last.size()), last);
      } else {
        EXPECT_EQ(result.err, failed + tree.Path(SiblingFile()) + " ended with status 3\n");
      }
      if (point.stops_server) {
        ASSERT_TRUE(cupsd->Restart()) << cupsd->Error();
      }
      ExpectSame(before);
      if (adding && point.file != TapeFile("Box A")) {
        EXPECT_FALSE(tree.Exists(TapeFile("Box A")));
      }
      EXPECT_EQ(cupsd->FetchPpd("labels"), ppd);
      EXPECT_EQ(QueueOptions("labels"), options);
      // A change found impossible before it began never asked to change the
      // queue.
      if (point.broken != Broken::kNothing) {
        EXPECT_EQ(cupsd->QueueChangeRequests(), changes_before);
      }
      EXPECT_FALSE(tree.Exists(InfDir() + "/.nvlabelkit-journal"));
      if (point.broken == Broken::kDirectory) rmdir(tree.Path(point.file).c_str());
      if (point.broken != Broken::kNothing) unlink(tree.Path(point.file).c_str());
    }
  }
}

// A replacement keeps what named the old label: the settings file's media
// size, the queue's default page size and its media-default move to the
// new identifier; the old page size is gone. A deletion still falls back.
TEST_F(SizeSpoolerTest, AReplacementMovesWhatNamedTheOldLabel) {
  Add({"-P", "labels", "-n", "Box A", "-w", "40", "-h", "30", "-S", "1"});
  const std::string old_id = IdOf("Box A");
  tree.Write(RcFile(), std::string(kSizeRc) + "MediaSize=" + old_id + "\n");
  RunResult admin = RunProgram("/usr/sbin/lpadmin", {"lpadmin", "-p", "labels", "-o",
                                                     "PageSize=" + old_id, "-o",
                                                     "media-default=" + old_id},
                               ServerEnv());
  ASSERT_EQ(admin.status, 0) << admin.err;

  Add({"-P", "labels", "-n", "Box A", "-w", "40", "-h", "30", "-t", "2", "-S", "1"});
  const std::string new_id = IdOf("Box A");
  ASSERT_NE(new_id, old_id);
  EXPECT_EQ(tree.Read(RcFile()), std::string(kSizeRc) + "MediaSize=" + new_id + "\n");
  EXPECT_EQ(PpdLinesWith("*DefaultPageSize:"),
            std::vector<std::string>{"*DefaultPageSize: " + new_id});
  EXPECT_EQ(PpdLinesWith(old_id), std::vector<std::string>{});
  EXPECT_EQ(PpdLinesWith(new_id + "/").size(), 4u);
  const std::string options = QueueOptions("labels");
  EXPECT_NE(options.find("media=" + new_id), std::string::npos) << options;
  EXPECT_EQ(options.find(old_id), std::string::npos) << options;
  EXPECT_EQ(TestPpd("labels").status, 0) << TestPpd("labels").out;

  RunResult deleted = RunTool({"-P", "labels", "-d", "Box A"});
  EXPECT_EQ(deleted.status, 0) << deleted.err;
  EXPECT_EQ(tree.Read(RcFile()), std::string(kSizeRc) + "MediaSize=80X1\n");
  EXPECT_EQ(PpdLinesWith("*DefaultPageSize:"), std::vector<std::string>{"*DefaultPageSize: 80X1"});
  EXPECT_EQ(QueueOptions("labels").find(new_id), std::string::npos);
}

// A name the driver does not have: the queue has nothing of the driver's
// to remove, so the removal does not even ask the server.
TEST_F(SizeSpoolerTest, RemovalOfANameTheDriverLacksAsksNothingOfTheServer) {
  cupsd->Stop();
  RunResult result = RunTool({"-P", "labels", "-d", "never made"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "No custom label named 'never made'\n");
}

// A removal of a name the queue does not have succeeds; of a queue CUPS
// does not know it fails, as a misspelled queue would otherwise keep the
// label. The whole round trip works.
TEST_F(SizeSpoolerTest, RemovalsOfUnknownNamesSucceedAndOfUnknownQueuesFail) {
  struct Case {
    Args args;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {{"-P", "nosuch", "-d", "Ship It", "-show", "1"}, 1,
       "nvsizetoolcups: queue 'nosuch': the CUPS server " + cupsd->Server() +
           " has no such queue (it has 'labels')\n"},
      {{"-P", "queue one", "-d", "never made", "-show", "1"}, 1,
       "nvsizetoolcups: queue 'queue one': not a queue name CUPS allows\n"},
      {{"-P", "labels", "-d", "never made", "-show", "1"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    RunResult result = RunCups(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
  }
  EXPECT_EQ(cupsd->FetchPpd("labels"), original);

  // The driver has no label "never made": the tool refuses, the queue has
  // been asked all the same.
  struct Step {
    Args args;
    int status;
    std::string err;
  };
  const std::vector<Step> runs = {
      {{"-P", "labels", "-n", "Ship It", "-w", "30.5", "-h", "30", "-g", "3", "-S", "1"}, 0, ""},
      {{"-P", "labels", "-n", "Ship It", "-w", "30", "-h", "40", "-S", "2", "-m", "2.5", "-o", "1"},
       0, ""},
      {{"-P", "labels", "-n", "Tape", "-w", "50", "-h", "12", "-S", "0", "-e", "3"}, 0, ""},
      {{"-P", "labels", "-d", "Ship It"}, 0, ""},
      {{"-P", "labels", "-d", "Tape"}, 0, ""},
      {{"-P", "labels", "-d", "Other"}, 0, ""},
      {{"-P", "labels", "-d", "never made"}, 1, "No custom label named 'never made'\n"},
  };
  for (const Step& run : runs) {
    SCOPED_TRACE(::testing::PrintToString(run.args));
    RunResult result = RunTool(run.args);
    EXPECT_EQ(result.status, run.status);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, run.err);
  }
  std::string func = kSizeFunc;
  func.erase(func.find(kOtherId));
  EXPECT_EQ(tree.Read(FuncFile()), func);
  EXPECT_EQ(tree.Read(PaperInfFile()), "# paper sizes\n50X1:\t590\t0\n");
  EXPECT_EQ(tree.Read(ImagingFile()), "50X1:\t4.25\t0.00\t137.48\t0.00\n");
  EXPECT_EQ(tree.Read(DimensionFile()), "50X1:\t141.73\t0.00\n");
  EXPECT_EQ(tree.List(TapeDir()), (std::vector<std::string>{"Ship It.bin", "Tape.bin"}));
  EXPECT_EQ(cupsd->FetchPpd("labels"), original);
  ExpectNoStrayFiles();
}

}  // namespace

namespace {

const char kListHeader[] = "name\tidentifier\twidth\tlength\ttop\tbottom\tleft\tright\tmedia\tqueue\n";

class SizeQueueTest : public SizeSpoolerTest {
 protected:
  // The two labels most tests work with, added to the queue "labels".
  void AddTwo() {
    Add({"-P", "labels", "-n", "Ship It", "-w", "62", "-h", "100", "-t", "1.5", "-b", "1.5", "-l",
         "1.5", "-r", "1.5", "-S", "1"});
    Add({"-P", "labels", "-n", "Tag", "-w", "30.5", "-h", "20.25", "-l", "1.25", "-S", "0"});
  }

  // --list's lines for the two and the label the standard files hold
  // already (without a media record), the queue column as given.
  std::string ListOf(const std::string& tag, const std::string& ship,
                     const std::string& other) const {
    return std::string(kListHeader) + "Tag\t" + IdOf("Tag") + "\t30.5\t20.25\t0\t0\t1.25\t0\t0\t" +
           tag + "\n" + "Ship It\t" + IdOf("Ship It") + "\t62\t100\t1.5\t1.5\t1.5\t1.5\t1\t" +
           ship + "\n" + "Other\tNvL053C028A1B2C\t60\t40\t3\t3\t1.5\t1.5\t-\t" + other + "\n";
  }

  // After a sync: the queue shows every label, a second sync changes
  // nothing (no line, the PPD byte for byte as it was) and the PPD passes
  // cupstestppd.
  void ExpectInStep(const std::string& queue) {
    EXPECT_EQ(RunTool({"-P", queue, "--list"}).out, ListOf("yes", "yes", "yes"));
    const std::string before = cupsd->FetchPpd(queue);
    const int changes = cupsd->QueueChangeRequests();
    RunResult again = RunTool({"-P", queue, "--sync"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(cupsd->FetchPpd(queue), before);
    EXPECT_EQ(cupsd->QueueChangeRequests(), changes) << "a sync with nothing to do changed the queue";
    RunResult tested = TestPpd(queue);
    EXPECT_EQ(tested.status, 0) << tested.out;
  }
};

TEST_F(SizeQueueTest, ListShowsTheDriversLabelsAndWhetherTheQueueHasThem) {
  AddTwo();
  RunResult listed = RunTool({"-P", "labels", "--list"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.err, "");
  EXPECT_EQ(listed.out, ListOf("yes", "yes", "no"));

  // A PPD replaced behind the tool's back has none of them.
  MakeQueue("labels", original);
  EXPECT_EQ(RunTool({"-P", "labels", "--list"}).out, ListOf("no", "no", "no"));
  // A deletion takes the label off the list; an addition puts it back.
  ASSERT_EQ(RunTool({"-P", "labels", "-d", "Tag"}).status, 0);
  EXPECT_EQ(RunTool({"-P", "labels", "--list"}).out.find("\nTag\t"), std::string::npos);
  Add({"-P", "labels", "-n", "Tag", "-w", "30.5", "-h", "20.25", "-l", "1.25", "-S", "0"});
  EXPECT_EQ(RunTool({"-P", "labels", "--list"}).out, ListOf("yes", "no", "no"));

  // No server to ask: "-", a line on standard error saying why, status 0.
  RunResult alone = Run({"-P", "labels", "--list"}, {{"CUPS_SERVER", "127.0.0.1:1"}});
  EXPECT_EQ(alone.status, 0);
  EXPECT_EQ(alone.out, ListOf("-", "-", "-"));
  EXPECT_NE(alone.err.find("nvsizetoolcups: queue 'labels': the CUPS server is not running"),
            std::string::npos)
      << alone.err;
  // No spooler side installed at all.
  ASSERT_EQ(unlink(tree.Path(model + "/lpd/nvsizetoolcups").c_str()), 0);
  RunResult none = RunTool({"-P", "labels", "--list"});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, ListOf("-", "-", "-"));
  EXPECT_EQ(none.err, "Cannot ask queue 'labels': cannot start " +
                          tree.Path(model + "/lpd/nvsizetoolcups") + ": " + std::strerror(ENOENT) +
                          "\n");
}

// Entries only the queue has, left by a direct spooler-side addition or by
// a deletion sent to the wrong queue, are listed as "queue only" with the
// PPD's figures; another installed model's labels are not. A sync removes
// exactly those rows' entries.
TEST_F(SizeQueueTest, ListShowsWhatOnlyTheQueueHasAndSyncRemovesExactlyThat) {
  AddTwo();
  const std::string tag = IdOf("Tag");
  const std::string box = "NvL99280A00BEEF";
  ASSERT_EQ(RunCups({"-P", "labels", "-n", "Box 9", "-w", "40", "-h", "20", "-l", "1", "-t", "2",
                     "-r", "3", "-b", "4", "-g", "3", "-S", "1", "-m", "0", "-o", "0", "-specid",
                     box, "-show", "1"})
                .status,
            0);
  MakeQueue("labels2", original);
  RunResult elsewhere = RunTool({"-P", "labels2", "-d", "Tag"});
  ASSERT_EQ(elsewhere.status, 0) << elsewhere.err;
  const std::string second = SecondModel();
  RunResult theirs = RunAs("nvsizetoollpr_" + second,
                           {"-P", "labels", "-n", "Theirs", "-w", "40", "-h", "30"}, ServerEnv());
  ASSERT_EQ(theirs.status, 0) << theirs.err;

  std::map<std::string, std::string> only = {
      {tag, "Tag\t" + tag + "\t30.5\t20.25\t0\t0\t1.25\t0\t-\tqueue only\n"},
      {box, "Box 9\t" + box + "\t40\t20\t2\t4\t1\t3\t-\tqueue only\n"}};
  std::string expected = std::string(kListHeader) + "Ship It\t" + IdOf("Ship It") +
                         "\t62\t100\t1.5\t1.5\t1.5\t1.5\t1\tyes\n" +
                         "Other\tNvL053C028A1B2C\t60\t40\t3\t3\t1.5\t1.5\t-\tno\n";
  for (const auto& row : only) expected += row.second;
  RunResult listed = RunTool({"-P", "labels", "--list"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.err, "");
  EXPECT_EQ(listed.out, expected);

  RunResult synced = RunTool({"-P", "labels", "--sync"});
  EXPECT_EQ(synced.status, 0) << synced.err;
  std::string removed;
  for (const auto& row : only) removed += "Removed " + row.first + " from queue labels\n";
  EXPECT_EQ(synced.out, "Added 'Other' (NvL053C028A1B2C) to queue labels\n" + removed);
  EXPECT_EQ(RunTool({"-P", "labels", "--list"}).out.find("queue only"), std::string::npos);
  RunResult kept = RunAs("nvsizetoollpr_" + second, {"-P", "labels", "--list"}, ServerEnv());
  EXPECT_NE(kept.out.find("\tyes\n"), std::string::npos) << kept.out;
  EXPECT_EQ(kept.out.find("queue only"), std::string::npos) << kept.out;
}

// What a function file may hold that no addition writes: a 90-byte name,
// figures of 1e300, a name leading out of customtape/, a name length past
// the line's end. A sync hands the
// queue only what a printer takes, in lines PPD readers take, and skips the
// rest with a line saying so; the listing reads no file through the name.
TEST_F(SizeQueueTest, HostileEntriesOfTheFunctionFileNeverReachThePpdWhole) {
  const std::string long_name(90, 'L');
  const std::string long_id = "NvL5A3C028A1B2E";  // 0x5A: 90 bytes
  const std::string huge_id = "NvL043C028A1B2F";
  const std::string out_id = "NvL0F3C028A1B30";  // 0x0F: "../../../x/fifo"
  tree.Write("x/fifo.bin", "");
  ASSERT_EQ(unlink(tree.Path("x/fifo.bin").c_str()), 0);
  ASSERT_EQ(mkfifo(tree.Path("x/fifo.bin").c_str(), 0644), 0);
  tree.Write(FuncFile(), tree.Read(FuncFile()) + long_id + "/" + long_name + "\n" + huge_id +
                             "/Huge\n" + out_id + "/../../../x/fifo\n" +
                             "NvL503C028A1B31/length past the end\n");
  tree.Write(DimensionFile(), tree.Read(DimensionFile()) + long_id + ":\t86.46\t85.04\n" +
                                  huge_id + ":\t1e300\t85.04\n" + out_id + ":\t86.46\t85.04\n");
  tree.Write(ImagingFile(), tree.Read(ImagingFile()) + long_id + ":\t4.25\t8.50\t82.20\t76.54\n" +
                                huge_id + ":\t4.25\t8.50\t82.20\t76.54\n" + out_id +
                                ":\t4.25\t8.50\t82.20\t76.54\n");
  RunResult synced = RunTool({"-P", "labels", "--sync"});
  EXPECT_EQ(synced.status, 0) << synced.err;
  EXPECT_EQ(synced.err,
            "Skipped an entry of the function file that does not read: "
            "'NvL503C028A1B31/length past the end'\nSkipped 'Huge' (" +
                huge_id +
                "): the driver's files hold no geometry a printer takes for it "
                "(figures of 0 to 1000 mm)\n");
  EXPECT_NE(synced.out.find("Added '" + long_name + "' (" + long_id + ")"), std::string::npos);
  const std::string ppd = cupsd->FetchPpd("labels");
  EXPECT_NE(ppd.find("*PageSize " + long_id + "/" + std::string(80, 'L') + ":"), std::string::npos);
  EXPECT_EQ(ppd.find(huge_id), std::string::npos);
  for (const std::string& line : Lines(ppd)) EXPECT_LE(line.size(), 255u) << line;
  RunResult tested = TestPpd("labels");
  EXPECT_EQ(tested.status, 0) << tested.out;

  // The listing shows no media type for the name that leads elsewhere,
  // and does not wait on the FIFO it would reach.
  RunResult listed = RunTool({"-P", "labels", "--list"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_NE(listed.out.find("../../../x/fifo\t" + out_id + "\t30.5\t30\t3\t3\t1.5\t1.5\t-\tyes\n"),
            std::string::npos)
      << listed.out;
}

TEST_F(SizeQueueTest, SyncBringsEveryKindOfQueueInStep) {
  AddTwo();
  const std::string tag = IdOf("Tag");
  const std::string ship = IdOf("Ship It");
  const std::string added = "Added 'Tag' (" + tag + ") to queue @\nAdded 'Ship It' (" + ship +
                            ") to queue @\nAdded 'Other' (NvL053C028A1B2C) to queue @\n";
  auto in = [](std::string text, const std::string& queue) {
    for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, queue);
    return text;
  };

  // A queue made after the labels, for the same printer model.
  MakeQueue("second", original);
  const int before = cupsd->QueueChangeRequests();
  ASSERT_GT(before, 0) << "the server logs no queue changes";
  RunResult fresh = RunTool({"-P", "second", "--sync"});
  EXPECT_EQ(fresh.status, 0) << fresh.err;
  EXPECT_EQ(fresh.out, in(added, "second"));
  EXPECT_EQ(cupsd->QueueChangeRequests(), before + 1) << "one change of the PPD for all labels";
  ExpectInStep("second");

  // A PPD replaced by lpadmin with the original file (the labels queue had
  // the label the standard files brought along only in the driver).
  MakeQueue("labels", original);
  EXPECT_EQ(RunTool({"-P", "labels", "--sync"}).out, in(added, "labels"));
  ExpectInStep("labels");

  // An entry the driver does not have, as a run killed between the queue
  // and the driver's files leaves it; the PPD's own sizes stay.
  const std::string orphan = "NvL064C028A0000";
  RunResult left = RunCups({"-P", "labels", "-n", "Orphan", "-w", "76", "-h", "40", "-l", "0",
                            "-t", "0", "-r", "0", "-b", "0", "-g", "0", "-S", "1", "-m", "0", "-o",
                            "0", "-specid", orphan, "-show", "1"});
  ASSERT_EQ(left.status, 0) << left.err;
  EXPECT_EQ(RunTool({"-P", "labels", "--sync"}).out, "Removed " + orphan + " from queue labels\n");
  for (const char* own : {"50X1", "58X1", "80X1", "102X1"}) {
    EXPECT_FALSE(PpdLinesWith(std::string("*PageSize ") + own).empty()) << own;
  }
  ExpectInStep("labels");

  // Wrong figures.
  std::string ppd = cupsd->FetchPpd("labels");
  const std::string area = "*ImageableArea " + tag + "/Tag: \"";
  const size_t at = ppd.find(area);
  ASSERT_NE(at, std::string::npos);
  ppd.replace(at + area.size(), ppd.find('"', at + area.size()) - at - area.size(), "1 2 3 4");
  MakeQueue("labels", ppd);
  EXPECT_EQ(RunTool({"-P", "labels", "--sync"}).out,
            "Corrected 'Tag' (" + tag + ") in queue labels\n");
  ExpectInStep("labels");
}

// An addition (the exact geometry) and a sync of a fresh queue (the
// driver's points) give a label the same lines: the margins to the
// rounding of the typed figures, the constraints for the same length, also
// one whose whole millimetres lie on a rounding's edge (58.996 mm: 167.23
// points, 59 mm to the hundredth).
TEST_F(SizeQueueTest, AnAdditionAndASyncGiveTheSameLines) {
  Add({"-P", "labels", "-n", "Margins", "-w", "30.5", "-h", "40.25", "-t", "3", "-b", "2", "-l",
       "1.5", "-r", "1.25", "-S", "1"});
  Add({"-P", "labels", "-n", "Edge", "-w", "40", "-h", "58.996", "-S", "1"});
  MakeQueue("second", original);
  RunResult synced = RunTool({"-P", "second", "--sync"});
  ASSERT_EQ(synced.status, 0) << synced.err;
  auto lines_of = [this](const std::string& queue, const std::string& id) {
    std::vector<std::string> found;
    for (const std::string& line : Lines(cupsd->FetchPpd(queue))) {
      if (line.find(id) != std::string::npos) found.push_back(line);
    }
    return found;
  };
  const std::string margins = IdOf("Margins"), edge = IdOf("Edge");
  const std::vector<std::string> added = lines_of("labels", margins);
  EXPECT_EQ(lines_of("second", margins), added);
  EXPECT_NE(std::find(added.begin(), added.end(),
                      "*ImageableArea " + margins + "/Margins: \"4.25 5.67 82.91 105.59\""),
            added.end());
  EXPECT_EQ(lines_of("second", edge), lines_of("labels", edge));
  EXPECT_EQ(PpdLinesWith("*PageSize " + edge),
            (std::vector<std::string>{
                "*PageSize " + edge +
                    "/Edge: \"<</PageSize[113.39 167.23]/ImagingBBox null>>setpagedevice\"",
                "*UIConstraints:\t*NvMargin 30\t*PageSize " + edge}));
}

// At a terminal an addition says what it made, with the keyword that
// "lp -o media=" takes; scripts see nothing (every other test).
TEST_F(SizeQueueTest, AChangeAtATerminalSaysWhatItDid) {
  std::map<std::string, std::string> env = ServerEnv();
  env["NV_TAVRIX_ROOT"] = tree.Root();
  env["SHELL"] = "/bin/bash";
  const std::string command = std::string("exec -a nvsizetoollpr_kl6112a ") + NVSIZETOOLLPR_PATH +
                              " -P labels -n 'Ship 62mm' -w 62.5 -h 100 -l 1.5 -r 1.5 -S 1";
  RunResult shown = RunProgram("/usr/bin/script", {"script", "-qec", command, "/dev/null"}, env);
  EXPECT_EQ(shown.status, 0) << shown.out;
  const std::string id = IdOf("Ship 62mm");
  ASSERT_EQ(id.size(), 15u);
  EXPECT_EQ(shown.out, "Added 'Ship 62mm' as " + id + " (62.5 x 100 mm) to queue labels\r\n");
  // A deletion says what it took out, as much.
  const std::string deletion = std::string("exec -a nvsizetoollpr_kl6112a ") +
                               NVSIZETOOLLPR_PATH + " -P labels -d 'Ship 62mm'";
  RunResult removed =
      RunProgram("/usr/bin/script", {"script", "-qec", deletion, "/dev/null"}, env);
  EXPECT_EQ(removed.status, 0) << removed.out;
  EXPECT_EQ(removed.out, "Removed 'Ship 62mm' (" + id + ") from queue labels\r\n");
}

// On a terminal --list stands in aligned columns: the same fields as the
// tab-separated lines, each starting in the same column on every line.
TEST_F(SizeQueueTest, ListAtATerminalStandsInColumns) {
  AddTwo();
  const std::vector<std::string> tabbed = Lines(RunTool({"-P", "labels", "--list"}).out);
  std::map<std::string, std::string> env = ServerEnv();
  env["NV_TAVRIX_ROOT"] = tree.Root();
  env["SHELL"] = "/bin/bash";
  const std::string command =
      std::string("exec -a nvsizetoollpr_kl6112a ") + NVSIZETOOLLPR_PATH + " -P labels --list";
  RunResult shown = RunProgram("/usr/bin/script", {"script", "-qec", command, "/dev/null"}, env);
  EXPECT_EQ(shown.status, 0) << shown.out;
  std::vector<std::string> lines = Lines(shown.out);
  ASSERT_EQ(lines.size(), tabbed.size()) << shown.out;
  std::vector<size_t> starts;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> fields = Fields(tabbed[i], '\t');
    std::vector<size_t> at;
    size_t from = 0;
    for (const std::string& field : fields) {
      from = line.find(field, from);
      ASSERT_NE(from, std::string::npos) << line;
      at.push_back(from);
      from += field.size();
    }
    if (i == 0) starts = at;
    EXPECT_EQ(at, starts) << line;
    EXPECT_EQ(line.find('\t'), std::string::npos) << line;
  }
}

// The same addition again writes nothing and leaves the queue alone: what
// it would write is there already. A queue that lost the label gets it back,
// and only the queue changes.
TEST_F(SizeQueueTest, AnIdenticalAdditionChangesNothing) {
  AddTwo();
  const Args tag = {"-P", "labels", "-n", "Tag", "-w", "30.5", "-h", "20.25", "-l", "1.25",
                    "-S", "0"};
  const std::vector<std::string> files = {FuncFile(),    PaperInfFile(),  ImagingFile(),
                                          DimensionFile(), RcFile(),      TapeFile("Tag")};
  auto stamps = [&] {
    std::vector<std::pair<std::string, long>> seen;
    for (const std::string& file : files) {
      struct stat info;
      EXPECT_EQ(stat(tree.Path(file).c_str(), &info), 0) << file;
      seen.push_back({tree.Read(file), info.st_mtim.tv_sec * 1000000000L + info.st_mtim.tv_nsec});
    }
    return seen;
  };
  const auto before = stamps();
  const std::string id = IdOf("Tag");
  const int changes = cupsd->QueueChangeRequests();
  RunResult again = RunTool(tag);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(stamps(), before);
  EXPECT_EQ(IdOf("Tag"), id);
  EXPECT_EQ(cupsd->QueueChangeRequests(), changes) << "the queue was changed";

  // The PPD replaced behind the tool's back: the label goes back into the
  // queue under its identifier, in one change, and no file changes.
  MakeQueue("labels", original);
  const int replaced = cupsd->QueueChangeRequests();
  RunResult mended = RunTool(tag);
  EXPECT_EQ(mended.status, 0) << mended.err;
  EXPECT_EQ(mended.err, "");
  EXPECT_EQ(stamps(), before);
  EXPECT_EQ(cupsd->QueueChangeRequests(), replaced + 1);
  EXPECT_EQ(RunTool({"-P", "labels", "--list"}).out, ListOf("yes", "no", "no"));

  // Another margin is another label: it is written anew.
  RunResult other = RunTool({"-P", "labels", "-n", "Tag", "-w", "30.5", "-h", "20.25", "-l",
                             "1.5", "-S", "0"});
  EXPECT_EQ(other.status, 0) << other.err;
  EXPECT_NE(tree.Read(ImagingFile()), before[2].first);
}

TEST_F(SizeQueueTest, SyncFailsLikeAnAddition) {
  AddTwo();
  RunResult unknown = RunTool({"-P", "nosuch", "--sync"});
  EXPECT_EQ(unknown.status, 255);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err, "nvsizetoolcups: queue 'nosuch': the CUPS server " + cupsd->Server() +
                             " has no such queue (it has 'labels')\nCannot sync queue 'nosuch': " +
                             tree.Path(model + "/lpd/nvsizetoolcups") + " ended with status 1\n");
}

}  // namespace

namespace {

// Without any print server configured there is no queue to keep in step:
// the label is recorded, the spooler side says so in one line, status 0.
// A server that is configured but cannot be reached stays a failure.
class SizeNoServerTest : public SizeToolTest {
 protected:
  void SetUp() override {
    for (const char* socket : {"/run/cups/cups.sock", "/var/run/cups/cups.sock"}) {
      if (access(socket, F_OK) == 0) GTEST_SKIP() << "this machine has a local CUPS server";
    }
    WriteStandardFiles();
    InstallSibling(NVSIZETOOLCUPS_PATH);
  }
  // No CUPS_SERVER, a home and a server root of the test's own.
  std::map<std::string, std::string> NoServer() const {
    return {{"CUPS_SERVER", ""}, {"HOME", tree.Path("home")},
            {"CUPS_SERVERROOT", tree.Path("cups")}};
  }
};

TEST_F(SizeNoServerTest, LabelsAreRecordedAndTheQueueIsLeftAlone) {
  const std::string line = "nvsizetoolcups: no CUPS server is configured; queue 'q' is left alone\n";
  RunResult added = Run({"-P", "q", "-n", "Tag", "-w", "30", "-h", "30"}, NoServer());
  EXPECT_EQ(added.status, 0);
  EXPECT_EQ(added.out, "");
  EXPECT_EQ(added.err, line);
  EXPECT_NE(tree.Read(FuncFile()).find("/Tag\n"), std::string::npos);
  EXPECT_TRUE(tree.Exists(TapeFile("Tag")));

  RunResult listed = Run({"-P", "q", "--list"}, NoServer());
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.err, line);
  const std::vector<std::string> rows = Lines(listed.out);
  ASSERT_EQ(rows.size(), 3u) << listed.out;  // the header, Other and Tag
  for (size_t i = 1; i < rows.size(); ++i) {
    EXPECT_TRUE(rows[i].ends_with("\t-")) << rows[i];
  }

  RunResult removed = Run({"-P", "q", "-d", "Tag"}, NoServer());
  EXPECT_EQ(removed.status, 0);
  EXPECT_EQ(removed.err, line);
  EXPECT_EQ(tree.Read(FuncFile()).find("/Tag\n"), std::string::npos);
}

// CUPS that is there but does not answer is a failure for every change,
// however the server is found: named in the environment or a client.conf
// (a port or a socket where nothing listens), or only installed (its
// cupsd.conf under the server root) and stopped.
TEST_F(SizeNoServerTest, AServerThereButNotRunningIsAFailureWithNothingChanged) {
  const std::string socket = tree.Path("cups/cups.sock");
  struct Case {
    const char* what;
    std::string environment_server;
    std::string client_conf;
    bool installed;
    std::string answerless;
  };
  const Case cases[] = {
      {"named in the environment", "127.0.0.1:1", "", false, "127.0.0.1:1"},
      {"named in client.conf", "", "# the site's server\n  ServerName 127.0.0.1:1\n", false,
       "127.0.0.1:1"},
      {"a socket in client.conf", "", "ServerName " + socket + "\n", false, socket},
      {"installed and stopped", "", "", true, "localhost:631"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A server root of the case's own.
    const std::string root = "cups" + std::to_string(++index);
    std::map<std::string, std::string> env = NoServer();
    env["CUPS_SERVER"] = c.environment_server;
    env["CUPS_SERVERROOT"] = tree.Path(root);
    tree.MakeDir(root);
    if (!c.client_conf.empty()) tree.Write(root + "/client.conf", c.client_conf);
    if (c.installed) tree.Write(root + "/cupsd.conf", "Listen localhost:631\n");
    const std::string line = "nvsizetoolcups: queue 'q': the CUPS server is not running (no answer on " +
                             c.answerless + ")\n";
    const std::string ended = tree.Path(SiblingFile()) + " ended with status 1\n";
    const std::vector<std::pair<Args, std::string>> runs = {
        {{"-P", "q", "-n", "Tag", "-w", "30", "-h", "30"}, "Cannot add label 'Tag': " + ended},
        {{"-P", "q", "-d", "Other"}, "Cannot delete label 'Other': " + ended},
        {{"-P", "q", "--sync"}, "Cannot sync queue 'q': " + ended},
    };
    for (const auto& [args, failure] : runs) {
      const Snapshot before = TakeData();
      RunResult result = Run(args, env);
      EXPECT_EQ(result.status, 255) << args[2];
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, line + failure);
      ExpectSame(before);
    }
    EXPECT_FALSE(tree.Exists(TapeFile("Tag")));
  }
}

}  // namespace

namespace {

// The queue's truth: what the queue holds belongs to the queue, whichever
// model or spelling of its server a run comes through, and whatever bytes a
// label's name holds.
class QueueTruthTest : public SizeSpoolerTest {
 protected:
  int PageSizeEntries() const {
    int entries = 0;
    for (const std::string& line : Lines(cupsd->FetchPpd("labels"))) {
      if (line.rfind("*PageSize NvL", 0) == 0) ++entries;
    }
    return entries;
  }
};

TEST_F(QueueTruthTest, TwoModelsOnOneQueueKeepEachOthersLabels) {
  const std::string second = SecondModel();
  Add({"-P", "labels", "-n", "A1", "-w", "40", "-h", "30"});
  Add({"-P", "labels", "-n", "A2", "-w", "50", "-h", "30"});
  RunResult added = RunAs("nvsizetoollpr_" + second,
                          {"-P", "labels", "-n", "B1", "-w", "60", "-h", "30"}, ServerEnv());
  ASSERT_EQ(added.status, 0) << added.err;
  // The label both standard trees hold comes in once; nothing goes.
  RunResult synced = RunTool({"-P", "labels", "--sync"});
  EXPECT_EQ(synced.status, 0) << synced.err;
  EXPECT_EQ(synced.out, "Added 'Other' (NvL053C028A1B2C) to queue labels\n");
  for (const std::string& program : {"nvsizetoollpr_" + second, Program()}) {
    SCOPED_TRACE(program);
    RunResult again = RunAs(program, {"-P", "labels", "--sync"}, ServerEnv());
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(again.err, "");
  }
  EXPECT_EQ(PageSizeEntries(), 4);
  for (const char* name : {"/A1: ", "/A2: ", "/B1: ", "/Other: "}) {
    EXPECT_NE(cupsd->FetchPpd("labels").find(name), std::string::npos) << name;
  }
}

// Runs through "localhost:<port>" and "127.0.0.1:<port>" reach one queue:
// they take one lock, and two models adding at once lose nothing.
TEST_F(QueueTruthTest, TwoSpellingsOfTheServerLoseNothing) {
  const std::string second = SecondModel();
  std::map<std::string, std::string> other_spelling = ServerEnv();
  const std::string server = cupsd->Server();
  ASSERT_EQ(server.rfind("localhost:", 0), 0u) << server;
  other_spelling["CUPS_SERVER"] = "127.0.0.1:" + server.substr(server.find(':') + 1);
  AddPairsAtOnce(second, other_spelling, 15);
}

// Names the PPD holds with a quote, a colon (written as hexadecimal) or an
// asterisk are found again: listed yes, an identical addition asks the
// server nothing, and a sync has nothing to do.
TEST_F(QueueTruthTest, NamesWithQuotesColonsAndStarsAreFoundAgain) {
  for (const std::string name : {"Say \"hi\"", "4\" x 6\"", "ratio 2:1", "*star"}) {
    SCOPED_TRACE(name);
    Add({"-P", "labels", "-n", name, "-w", "40", "-h", "30", "-S", "1"});
    const int changes = cupsd->QueueChangeRequests();
    Add({"-P", "labels", "-n", name, "-w", "40", "-h", "30", "-S", "1"});
    EXPECT_EQ(cupsd->QueueChangeRequests(), changes);
    RunResult listed = RunTool({"-P", "labels", "--list"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    bool seen = false;
    for (const std::string& line : Lines(listed.out)) {
      if (line.rfind(name + "\t", 0) != 0) continue;
      seen = true;
      EXPECT_EQ(line.substr(line.rfind('\t') + 1), "yes") << line;
    }
    EXPECT_TRUE(seen) << listed.out;
  }
  RunResult synced = RunTool({"-P", "labels", "--sync"});
  EXPECT_EQ(synced.status, 0) << synced.err;
  // Only the label the standard files hold from the start comes in.
  EXPECT_EQ(synced.out, "Added 'Other' (NvL053C028A1B2C) to queue labels\n");
  RunResult again = RunTool({"-P", "labels", "--sync"});
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(again.err, "");
}

// The caller's own NV_LABEL_ID and NV_LABEL_SUCCESSOR never reach the
// spooler side: the deletion takes out its label, and its defaults fall
// back to the built-in size, not to a size the queue does not have.
TEST_F(QueueTruthTest, ACallersLabelVariablesChangeNothing) {
  Add({"-P", "labels", "-n", "Tag", "-w", "40", "-h", "30", "-S", "1"});
  Add({"-P", "labels", "-n", "Keep", "-w", "50", "-h", "30", "-S", "1"});
  const std::string tag = IdOf("Tag");
  const std::string keep = IdOf("Keep");
  ASSERT_TRUE(cupsd->Admin({"-p", "labels", "-o", "PageSize=" + tag, "-o", "media-default=" + tag}))
      << cupsd->Error();
  std::map<std::string, std::string> env = ServerEnv();
  env["NV_LABEL_ID"] = keep;
  env["NV_LABEL_SUCCESSOR"] = "NvL0000000000AB";
  RunResult deleted = Run({"-P", "labels", "-d", "Tag"}, env);
  EXPECT_EQ(deleted.status, 0) << deleted.err;
  EXPECT_EQ(deleted.err, "");
  EXPECT_EQ(PpdLinesWith(tag), std::vector<std::string>{});
  EXPECT_EQ(PpdLinesWith(keep + "/").size(), 4u);
  EXPECT_EQ(PpdLinesWith("*DefaultPageSize:"), std::vector<std::string>{"*DefaultPageSize: 80X1"});
  const std::string options = QueueOptions("labels");
  EXPECT_EQ(options.find("NvL0000000000AB"), std::string::npos) << options;
  EXPECT_EQ(options.find("media=" + tag), std::string::npos) << options;
}

}  // namespace

namespace {

// A replacement on a queue that prints a job past the bound of the wait:
// one line says it waits, the spooler side gives up with nothing changed,
// and so does the paper size tool: driver's files, PPD and defaults as they
// were, and the job printed once.
TEST_F(SizeSpoolerTest, AReplacementOnAPrintingQueueGivesUpWithNothingChanged) {
  ASSERT_TRUE(cupsd->AddSlowQueue("slowq", LABELS_PPD_PATH)) << cupsd->Error();
  Add({"-P", "slowq", "-n", "Box A", "-w", "40", "-h", "30", "-S", "1"});
  const std::string id = IdOf("Box A");
  ASSERT_TRUE(cupsd->Admin({"-p", "slowq", "-o", "PageSize=" + id, "-o", "media-default=" + id}))
      << cupsd->Error();
  std::vector<std::string> files = DataFiles();
  files.push_back(TapeFile("Box A"));
  const Snapshot before = Take(files);
  const std::string ppd = cupsd->FetchPpd("slowq");
  // The queue's default size among its options, which also tell its state.
  auto media = [this] {
    const std::string options = QueueOptions("slowq");
    const size_t at = options.find(" media=");
    return at == std::string::npos ? "" : options.substr(at + 1, options.find(' ', at + 1) - at - 1);
  };
  ASSERT_EQ(media(), "media=" + id);
  const int changes = cupsd->QueueChangeRequests();

  ASSERT_TRUE(cupsd->StartSlowJob("slowq", 10)) << cupsd->Error();
  std::map<std::string, std::string> env = ServerEnv();
  env["NV_QUEUE_WAIT_SECONDS"] = "1";
  RunResult replaced =
      Run({"-P", "slowq", "-n", "Box A", "-w", "50", "-h", "40", "-S", "1"}, env);
  EXPECT_EQ(replaced.status, 255);
  EXPECT_EQ(replaced.out, "");
  EXPECT_EQ(replaced.err,
            "nvsizetoolcups: queue 'slowq' is printing; waiting for its job to end (at most 1 s)\n"
            "nvsizetoolcups: queue 'slowq': the queue is still printing after 1 s; nothing was "
            "changed\n" +
                FailureLine(true, "Box A", tree.Path(SiblingFile()) + " ended with status 1"));
  ExpectSame(before);
  EXPECT_EQ(cupsd->FetchPpd("slowq"), ppd);
  EXPECT_EQ(media(), "media=" + id);
  EXPECT_EQ(cupsd->QueueChangeRequests(), changes);
  EXPECT_FALSE(tree.Exists(InfDir() + "/.nvlabelkit-journal"));
  ExpectNoStrayFiles();
  ASSERT_TRUE(cupsd->WaitUntilJobsDone("slowq", 30)) << "the job did not end";
  EXPECT_EQ(cupsd->SlowBackendRuns(), 1) << "the job was sent again";
}

}  // namespace

namespace {

// A deletion stopped once the queue had lost the label, the label being
// the queue's default: the next change of either tool takes it back, and
// the queue gets the label again with every default as it was.
TEST_F(SizeSpoolerTest, AStoppedDeletionIsTakenBackWithTheQueuesDefaults) {
  Add({"-P", "labels", "-n", "Tag", "-w", "40", "-h", "30", "-S", "1"});
  const std::string id = IdOf("Tag");
  ASSERT_TRUE(cupsd->Admin({"-p", "labels", "-o", "PageSize=" + id, "-o", "media-default=" + id}))
      << cupsd->Error();
  const Snapshot before = TakeData();
  const std::string ppd = cupsd->FetchPpd("labels");
  ASSERT_NE(ppd.find("*DefaultPageSize: " + id + "\n"), std::string::npos);
  ASSERT_NE(QueueOptions("labels").find("media=" + id), std::string::npos);

  // The real spooler side makes the change, but its word that it did is
  // held back; then the tool is killed.
  InstallSiblingScript("'" + std::string(NVSIZETOOLCUPS_PATH) +
                       "' \"$@\" | grep --line-buffered -v '^done$'\n" +
                       "[ \"$3\" = -d ] && kill -KILL $PPID\nexit 0");
  RunResult stopped = RunTool({"-P", "labels", "-d", "Tag"});
  EXPECT_EQ(stopped.status, 128 + SIGKILL) << stopped.err;
  EXPECT_EQ(PpdLinesWith(id), std::vector<std::string>{});
  EXPECT_TRUE(tree.Exists(InfDir() + "/.nvlabelkit-journal"));

  InstallSibling(NVSIZETOOLCUPS_PATH);
  std::vector<std::string> argv = {"nvlabelconf_" + model, "-P", "labels", "-copy", "2"};
  std::map<std::string, std::string> env = ServerEnv();
  env["NV_TAVRIX_ROOT"] = tree.Root();
  RunResult next = RunProgram(NVLABELCONF_PATH, argv, env);
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(next.err,
            "nvlabelconf_kl6112a: took back an unfinished change of 'Tag' (the run was stopped)\n");
  Snapshot expected = before;
  expected[RcFile()] = {tree.Read(RcFile()), tree.Mode(RcFile())};
  ExpectSame(expected);
  EXPECT_EQ(PpdLinesWith(id + "/").size(), 4u);
  EXPECT_EQ(PpdLinesWith("*DefaultPageSize:"), std::vector<std::string>{"*DefaultPageSize: " + id});
  EXPECT_NE(QueueOptions("labels").find("media=" + id), std::string::npos) << QueueOptions("labels");
  RunResult listed = RunTool({"-P", "labels", "--list"});
  const size_t row = listed.out.find("Tag\t" + id);
  ASSERT_NE(row, std::string::npos) << listed.out;
  const std::string line = listed.out.substr(row, listed.out.find('\n', row) - row);
  EXPECT_EQ(line.substr(line.rfind('\t') + 1), "yes") << line;
}

}  // namespace
