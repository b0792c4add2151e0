// Many runs of both tools at once against one model: the lock makes them
// take turns, so every change that a run reports as done is in the files
// afterwards, and every file stays well formed.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <latch>
#include <regex>
#include <sstream>
#include <thread>

#include "lock_watch.h"
#include "sizetool_fixture.h"

namespace {

class MixedConcurrencyTest : public SizeToolTest {
 protected:
  // Runs a program under a per-model name, killed if it hangs.
  RunResult RunBounded(const std::string& link, const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"timeout", "-s", "KILL", std::to_string(WatchdogSeconds(60)),
                                  tree.Path("bin/" + link)};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram("/usr/bin/timeout", argv, BaseEnv());
  }

  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Entry lines "<identifier>/<name>" of the function file for name.
  std::vector<std::string> Entries(const std::string& name) const {
    std::vector<std::string> found;
    for (const std::string& line : Lines(tree.Read(FuncFile()))) {
      if (line.size() > 15 && line.compare(15, std::string::npos, "/" + name) == 0) {
        found.push_back(line);
      }
    }
    return found;
  }

  // Lines of a file that hold text.
  std::vector<std::string> LinesHolding(const std::string& file, const std::string& text) const {
    std::vector<std::string> found;
    for (const std::string& line : Lines(tree.Read(file))) {
      if (line.find(text) != std::string::npos) found.push_back(line);
    }
    return found;
  }
};

struct Job {
  std::string program;  // link name under bin/
  std::vector<std::string> args;
  RunResult result;
  std::chrono::steady_clock::time_point finished{};
};

TEST_F(MixedConcurrencyTest, FiftyFourRunsAtOnceLoseNothing) {
  WriteStandardFiles();
  tree.MakeDir("bin");
  ASSERT_EQ(symlink(NVSIZETOOLLPR_PATH, tree.Path("bin/nvsizetoollpr_kl6112a").c_str()), 0);
  ASSERT_EQ(symlink(NVLABELCONF_PATH, tree.Path("bin/nvlabelconf_kl6112a").c_str()), 0);

  // Labels that the concurrent runs delete, made one after the other first.
  const int kDeleted = 10;
  std::map<std::string, std::string> deletedIds;
  for (int i = 0; i < kDeleted; ++i) {
    std::string name = "Del" + std::to_string(i);
    RunResult made = RunBounded("nvsizetoollpr_kl6112a",
                                {"-P", "q", "-n", name, "-w", "40", "-h", std::to_string(20 + i)});
    ASSERT_EQ(made.status, 0) << made.out;
    std::vector<std::string> entry = Entries(name);
    ASSERT_EQ(entry.size(), 1u);
    deletedIds[name] = entry[0].substr(0, 15);
  }

  std::vector<Job> jobs;
  const int kAdded = 36;
  for (int i = 0; i < kAdded; ++i) {
    jobs.push_back({"nvsizetoollpr_kl6112a",
                    {"-P", "q", "-n", "Add " + std::to_string(i), "-w", std::to_string(20 + i % 30),
                     "-h", std::to_string(15 + i), "-S", std::to_string(i % 2)},
                    {}, {}});
  }
  for (const auto& [name, id] : deletedIds) {
    jobs.push_back({"nvsizetoollpr_kl6112a", {"-P", "q", "-d", name}, {}, {}});
  }
  const std::vector<std::pair<std::string, std::string>> settings = {
      {"-copy", "7"},      {"-cutlabel", "3"},    {"-brit", "2"},    {"-cont", "-1"},
      {"-cutend", "ON"},   {"-trimtape", "ON"},   {"-half", "DITHER"}, {"-quality", "QUALITY"},
  };
  for (const auto& [option, value] : settings) {
    jobs.push_back({"nvlabelconf_kl6112a", {"-P", "q", option, value}, {}, {}});
  }

  // The test holds the model's lock until the kernel shows every run
  // waiting for it, so all of them are in flight at once and none may
  // finish before it lets go.
  int lockFd = open(tree.Path(ModelLockFile()).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lockFd, 0);
  ASSERT_EQ(flock(lockFd, LOCK_EX), 0);
  std::latch launched(static_cast<std::ptrdiff_t>(jobs.size()));
  std::vector<std::thread> threads;
  for (Job& job : jobs) {
    threads.emplace_back([this, &job, &launched] {
      launched.count_down();
      job.result = RunBounded(job.program, job.args);
      job.finished = std::chrono::steady_clock::now();
    });
  }
  launched.wait();
  // Every run started is seen queued on the lock before it is let go.
  const std::string inode = InodeOf(tree.Path(ModelLockFile()));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  size_t queued = 0;
  while ((queued = CountLockWaiters(ReadLocks(), inode)) < jobs.size() &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(queued, jobs.size()) << "runs queued on the model's lock";
  const auto released = std::chrono::steady_clock::now();
  ASSERT_EQ(close(lockFd), 0);
  for (std::thread& thread : threads) thread.join();
  for (const Job& job : jobs) EXPECT_GT(job.finished, released) << "finished under the lock";

  for (const Job& job : jobs) {
    SCOPED_TRACE(job.program + " " + job.args[2] + " " + job.args[3]);
    EXPECT_EQ(job.result.status, 0);
    EXPECT_EQ(job.result.out, "");
    EXPECT_EQ(job.result.err, "");
  }

  // Every added label: one entry, one identifier, one line in each file.
  const std::regex entryForm("NvL[0-9A-F]{12}/.+");
  for (int i = 0; i < kAdded; ++i) {
    std::string name = "Add " + std::to_string(i);
    SCOPED_TRACE(name);
    std::vector<std::string> entry = Entries(name);
    ASSERT_EQ(entry.size(), 1u);
    const std::string id = entry[0].substr(0, 15);
    EXPECT_EQ(entry[0], id + "/" + name);
    EXPECT_TRUE(std::regex_match(entry[0], entryForm));
    EXPECT_EQ(LinesHolding(FuncFile(), id).size(), 1u);
    ASSERT_EQ(LinesHolding(PaperInfFile(), id).size(), 1u);
    EXPECT_EQ(LinesHolding(PaperInfFile(), id)[0].rfind(id + "/" + name + ":\t", 0), 0u);
    EXPECT_EQ(LinesHolding(ImagingFile(), id).size(), 1u);
    EXPECT_EQ(LinesHolding(DimensionFile(), id).size(), 1u);
    EXPECT_EQ(tree.Read(TapeFile(name)).size(), 132u);
  }
  // Every deleted label is gone from every data file.
  for (const auto& [name, id] : deletedIds) {
    SCOPED_TRACE(name);
    for (const std::string& file : DataFiles()) EXPECT_TRUE(LinesHolding(file, id).empty()) << file;
  }
  // Every settings change is stored, with the lines the paper size tool reads.
  const std::string rc = tree.Read(RcFile());
  for (const char* line :
       {"Copies=7", "CutLabel=3", "Brightness=2", "Contrast=-1", "CutAtEnd=ON", "Trimtape=ON",
        "Halftone=DITHER", "Quality=QUALITY", "Resolution=203", "Headwidth=720"}) {
    EXPECT_NE(rc.find(std::string("\n") + line + "\n"), std::string::npos) << line;
  }
  EXPECT_EQ(Lines(rc).size(), 19u);

  // Well formed: the geometry files hold the built-in size, the label
  // "Other" and the added labels, each line in its form; nothing else.
  const std::regex paperInfLine("(NvL[0-9A-F]{12}/[^:]+|50X1):\t-?[0-9]+\t-?[0-9]+");
  const std::regex pointsLine("(NvL[0-9A-F]{12}|50X1):(\t[0-9]+\\.[0-9]{2})+");
  std::vector<std::string> paperInf = Lines(tree.Read(PaperInfFile()));
  EXPECT_EQ(paperInf.size(), 1u + 2u + kAdded);  // comment, 50X1, Other, added
  for (size_t i = 1; i < paperInf.size(); ++i) {
    EXPECT_TRUE(std::regex_match(paperInf[i], paperInfLine)) << paperInf[i];
  }
  for (const std::string& file : {ImagingFile(), DimensionFile()}) {
    std::vector<std::string> lines = Lines(tree.Read(file));
    EXPECT_EQ(lines.size(), 2u + kAdded) << file;
    for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, pointsLine)) << line;
  }
  // No temporary copy is left anywhere.
  EXPECT_EQ(tree.List(InfDir()),
            (std::vector<std::string>{"ImagingArea", "PaperDimension", "customtape", FuncName(),
                                      RcName(), PaperInfName()}));
  EXPECT_EQ(tree.List(TapeDir()).size(), static_cast<size_t>(kAdded + kDeleted));
}

}  // namespace
