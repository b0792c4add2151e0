// The paper size tool with the real nvsizetoolcups against a private print
// server: custom labels appear among the queue's page sizes and go again.
#include <unistd.h>

#include <memory>
#include <set>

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
    if (geteuid() != 0) GTEST_SKIP() << "a private cupsd needs root";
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

  std::unique_ptr<PrivateCupsd> cupsd;
  std::string original;  // the queue's PPD before the test
};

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
  ASSERT_EQ(area, (std::vector<std::string>{"4.25", "8.50", "82.91", "108.43"}));
  const std::string page = "\"<</PageSize[" + size[0] + " " + size[1] +
                           "]/ImagingBBox null>>setpagedevice\"";
  EXPECT_EQ(PpdLinesWith(id),
            (std::vector<std::string>{
                "*PageSize " + id + "/Ship It: " + page,
                "*PageRegion " + id + "/Ship It: " + page,
                "*ImageableArea " + id + "/Ship It: \"" + area[0] + " " + area[1] + " " + area[2] +
                    " " + area[3] + "\"",
                "*PaperDimension " + id + "/Ship It: \"" + size[0] + " " + size[1] + "\""}));
}

TEST_F(SizeSpoolerTest, SameNameAgainReplacesTheEntries) {
  Add({"-P", "labels", "-n", "Tag", "-w", "40", "-h", "30", "-S", "1"});
  const std::string first = IdOf("Tag");
  Add({"-P", "labels", "-n", "Tag", "-w", "50", "-h", "30", "-S", "1"});
  const std::string second = IdOf("Tag");
  ASSERT_NE(first, second);
  EXPECT_EQ(PpdLinesWith(first), std::vector<std::string>{});
  EXPECT_EQ(PpdLinesWith(second).size(), 4u);
  EXPECT_EQ(PpdLinesWith("/Tag:").size(), 4u);
  EXPECT_EQ(PpdLinesWith("/Tag:")[3], "*PaperDimension " + second + "/Tag: \"141.73 85.04\"");
}

TEST_F(SizeSpoolerTest, DeletionRemovesTheLabelAndResetsADefaultThatWasIt) {
  Add({"-P", "labels", "-n", "Tag", "-w", "40", "-h", "30", "-S", "1"});
  Add({"-P", "labels", "-n", "Keep", "-w", "40", "-h", "30", "-S", "1"});
  const std::string tag = IdOf("Tag");
  // The administrator makes the label the queue's default.
  RunResult admin = RunProgram("/usr/sbin/lpadmin", {"lpadmin", "-p", "labels", "-o",
                                                     "PageSize=" + tag},
                               ServerEnv());
  ASSERT_EQ(admin.status, 0) << admin.err;
  ASSERT_EQ(PpdLinesWith("*DefaultPageSize:"), std::vector<std::string>{"*DefaultPageSize: " + tag});
  EXPECT_NE(std::find(PageSizeChoices().begin(), PageSizeChoices().end(), "*" + tag),
            PageSizeChoices().end());

  RunResult result = RunTool({"-P", "labels", "-d", "Tag"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(PpdLinesWith(tag), std::vector<std::string>{});
  EXPECT_EQ(PpdLinesWith("*DefaultPageSize:"), std::vector<std::string>{"*DefaultPageSize: 80X1"});
  std::vector<std::string> choices = PageSizeChoices();
  EXPECT_NE(std::find(choices.begin(), choices.end(), "*80X1"), choices.end());
  EXPECT_EQ(PpdLinesWith(IdOf("Keep")).size(), 4u);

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
      {"Gr\xC3\xBC\xC3\x9F" "e", "Gr<C3BCC39F>e"},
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
    EXPECT_EQ(PpdLinesWith(id).size(), 4u) << id;
  }
  EXPECT_EQ(PpdLinesWith("NvL").size(), 200u);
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
       "nvsizetoolcups: queue 'nosuch': the CUPS server " + server + " has no such queue\n" +
           FailureLine(true, "Tag", ended)},
      {"server down, addition", {"-P", "labels", "-n", "Tag", "-w", "40", "-h", "30"}, true,
       "nvsizetoolcups: queue 'labels': cannot reach the CUPS server " + server + "\n" +
           FailureLine(true, "Tag", ended)},
      {"server down, deletion", {"-P", "labels", "-d", "Other"}, true,
       "nvsizetoolcups: queue 'labels': cannot reach the CUPS server " + server + "\n" +
           FailureLine(false, "Other", ended)},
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

// A queue CUPS does not know holds no label: a removal of it, or of a name
// the queue does not have, succeeds, and the whole round trip works.
TEST_F(SizeSpoolerTest, RemovalsOfUnknownNamesAndQueuesSucceed) {
  for (const Args& args : {Args{"-P", "nosuch", "-d", "Ship It", "-show", "1"},
                           Args{"-P", "queue one", "-d", "never made", "-show", "1"},
                           Args{"-P", "labels", "-d", "never made", "-show", "1"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    RunResult result = RunCups(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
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
