// Failures on the way to a saved file, and runs that meet each other: no
// failure may lose or half-write the settings, and no run may leave a
// backup or temporary copy behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <thread>

#include "labelconf_fixture.h"
#include "lock_watch.h"
#include "machine_needs.h"

namespace {

// A run of the tool in the background whose standard output the test reads
// only when it chooses: until then a run with more to print than the pipe
// holds stops in its output, keeping any lock it took.
class BackgroundRun {
 public:
  BackgroundRun(const std::string& root, const std::vector<std::string>& args) {
    std::vector<std::string> argv{"nvlabelconf_kl6112a"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env{"NV_TAVRIX_ROOT=" + root};
    for (char** entry = environ; *entry != nullptr; ++entry) {
      if (std::string(*entry).rfind("NV_TAVRIX_ROOT=", 0) != 0) env.push_back(*entry);
    }
    std::vector<char*> argp, envp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe: " << std::strerror(errno);
      return;
    }
    // The smallest pipe the system allows, so that a short output fills it.
    if (fcntl(out[1], F_SETPIPE_SZ, 4096) < 0) ADD_FAILURE() << std::strerror(errno);
    pid_ = fork();
    if (pid_ == 0) {
      if (dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0) _exit(126);
      execve(NVLABELCONF_PATH, argp.data(), envp.data());
      _exit(127);
    }
    if (pid_ < 0) ADD_FAILURE() << "fork: " << std::strerror(errno);
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~BackgroundRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
  }
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;

  pid_t Pid() const { return pid_; }

  // Waits for the first output and returns a little of it.
  std::string ReadSome() {
    char buffer[16];
    ssize_t count;
    do {
      count = read(out_, buffer, sizeof buffer);
    } while (count < 0 && errno == EINTR);
    EXPECT_GT(count, 0) << "the run ended without output";
    return count > 0 ? std::string(buffer, static_cast<size_t>(count)) : "";
  }

  // Reads the rest of the output and waits for the end of the run.
  RunResult Finish() {
    RunResult result;
    result.out = ReadAll(out_);
    result.err = ReadAll(err_);
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) ADD_FAILURE() << "waitpid: " << std::strerror(errno);
    pid_ = -1;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
  }

 private:
  static std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
      ssize_t count = read(fd, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      text.append(buffer, static_cast<size_t>(count));
    }
    return text;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
};

using LabelConfSafetyTest = LabelConfTest;

TEST_F(LabelConfSafetyTest, BackupThatCannotBeMadeLeavesTheFileUntouched) {
  WriteStandardFiles();
  const std::string stored = "[kl6112a]\nCopies = 7\n";
  WriteRc(stored);
  // A directory in the backup's place: the old contents cannot get the
  // second name there.
  tree.Write(RcFile() + ".old/keep", "x");
  RunResult result = Run({"-P", "q", "-copy", "2"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, OpenError(RcFile() + ".old", EISDIR));
  EXPECT_EQ(tree.Read(RcFile()), stored);
  EXPECT_EQ(tree.Mode(RcFile()), 0644u);
  EXPECT_EQ(tree.List(InfDir()), (std::vector<std::string>{FuncName(), RcName(), RcName() + ".old"}));
  EXPECT_EQ(tree.List(RcFile() + ".old"), std::vector<std::string>{"keep"});
}

TEST_F(LabelConfSafetyTest, LeftoverBackupFromAnEarlierRunIsReplacedAndRemoved) {
  WriteStandardFiles();
  tree.Write(RcFile() + ".old", "[stale]\nCopies=9\n");
  RunResult result = Run({"-P", "q", "-copy", "2"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(tree.Read(RcFile()), CanonicalRc({{"Copies", "2"}}));
  ExpectOnlyModelFiles();
}

// A file that opens but cannot be read (a directory) is a failure, not an
// empty file: nothing may be saved from a half-read state.
TEST_F(LabelConfSafetyTest, UnreadableFunctionFileEndsTheRun) {
  tree.MakeDir(FuncFile());
  WriteRc(CanonicalRc());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-P", "q"}, std::vector<std::string>{"-P", "q", "-copy", "0"}}) {
    RunResult result = Run(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, OpenError(FuncFile(), EISDIR));
  }
  EXPECT_EQ(tree.Read(RcFile()), CanonicalRc());
  ExpectOnlyModelFiles();
  EXPECT_EQ(tree.List(FuncFile()), std::vector<std::string>{});
}

TEST_F(LabelConfSafetyTest, UnreadableSettingsFileEndsTheRun) {
  WriteFunc(kReferenceFunc);
  tree.MakeDir(RcFile());
  tree.MakeDir("elsewhere/settings.rc");
  const std::string other = tree.Path("elsewhere/settings.rc");
  struct ReadCase {
    std::vector<std::string> args;
    std::string reported;
  };
  const std::vector<ReadCase> cases = {
      {{"-P", "q"}, tree.Path(RcFile())},
      {{"-P", "q", "-copy", "2"}, tree.Path(RcFile())},
      {{"-P", "q", "-rcfile", other}, other},
      {{"-P", "q", "-copy", "2", "-rcfile", other}, other},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.args.size());
    RunResult result = Run(c.args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error: " + c.reported + " :cannot open file !!\n" + Reason(EISDIR));
  }
  ExpectOnlyModelFiles();
  EXPECT_EQ(tree.List(RcFile()), std::vector<std::string>{});
  EXPECT_EQ(tree.List("elsewhere"), std::vector<std::string>{"settings.rc"});
  EXPECT_EQ(tree.List("elsewhere/settings.rc"), std::vector<std::string>{});
}

// A FIFO, a link or a sparse gigabyte where a data file belongs, -rcfile's
// included, is refused before anything is read: no run waits on a FIFO or
// reads a gigabyte, and nothing is written.
TEST_F(LabelConfSafetyTest, AFifoALinkOrAHugeFileIsNoDataFile) {
  struct Hostile {
    std::string file;  // relative to the tree
    std::vector<std::string> args;
    char kind;  // 'f' FIFO, 'l' link, 'h' huge
    int error;
  };
  const std::string other = "elsewhere/other.rc";
  const Hostile cases[] = {
      {RcFile(), {"-P", "q", "-copy", "2"}, 'f', EINVAL},
      {RcFile(), {"-P", "q"}, 'h', EFBIG},
      {FuncFile(), {"-P", "q", "-copy", "2"}, 'f', EINVAL},
      {FuncFile(), {"-P", "q"}, 'l', ELOOP},
      {other, {"-P", "q", "-rcfile", tree.Path(other), "-copy", "2"}, 'f', EINVAL},
      {other, {"-P", "q", "-rcfile", tree.Path(other)}, 'l', ELOOP},
  };
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.file + " " + c.kind);
    WriteStandardFiles();
    tree.Write("elsewhere/target.rc", CanonicalRc());
    const std::string path = tree.Path(c.file);
    unlink(path.c_str());
    switch (c.kind) {
      case 'f': ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); break;
      case 'l': ASSERT_EQ(symlink(tree.Path("elsewhere/target.rc").c_str(), path.c_str()), 0); break;
      default:
        tree.Write(c.file, CanonicalRc());
        ASSERT_EQ(truncate(path.c_str(), 1LL << 30), 0);
    }
    // Killed should a FIFO keep it waiting.
    RunResult result = RunThroughShell("", c.args, 10);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, OpenError(c.file, c.error));
    EXPECT_EQ(tree.Read("elsewhere/target.rc"), CanonicalRc());
    unlink(path.c_str());
  }
}

// A name with an escape sequence reaches a terminal with "?" for its
// control bytes, and a pipe byte for byte.
TEST_F(LabelConfSafetyTest, ControlBytesOfANameNeverReachATerminal) {
  const std::string name = "Red\x1b]0;owned\x07";  // 13 bytes: 0x0D
  WriteFunc(kReferenceFunc + "NvL0D3C028A1B2D/" + name + "\n");
  WriteRc(CanonicalRc());
  const std::string command = std::string("exec -a nvlabelconf_kl6112a ") + NVLABELCONF_PATH + " -P q";
  RunResult shown = RunProgram("/usr/bin/script", {"script", "-qec", command, "/dev/null"},
                               {{"NV_TAVRIX_ROOT", tree.Root()}, {"SHELL", "/bin/bash"}});
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.out.find('\x1b'), std::string::npos);
  EXPECT_NE(shown.out.find("   Red?]0;owned? : Red?]0;owned?\r\n"), std::string::npos) << shown.out;
  RunResult piped = Run({"-P", "q"});
  EXPECT_EQ(piped.status, 0);
  EXPECT_NE(piped.out.find("   " + name + " : " + name + "\n"), std::string::npos);
}

// A wait of more than a second for the lock is said once, at a terminal
// only: scripts see the silence they always saw.
TEST_F(LabelConfSafetyTest, ALongWaitForTheLockIsSaidAtATerminalOnly) {
  WriteStandardFiles();
  // The test holds the lock: it is the process named.
  std::string name;
  std::getline(std::ifstream("/proc/self/comm"), name);
  const std::string waiting = "Waiting for the lock " + tree.Path(ModelLockFile()) +
                              " (held by process " + std::to_string(getpid()) + ", " + name + ")";
  for (const bool terminal : {true, false}) {
    SCOPED_TRACE(terminal ? "at a terminal" : "in a script");
    int fd = open(tree.Path(ModelLockFile()).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    RunResult result;
    std::thread run([&] {
      const std::string command = std::string("exec -a nvlabelconf_kl6112a ") + NVLABELCONF_PATH +
                                  " -P q -copy 3";
      result = terminal ? RunProgram("/usr/bin/script", {"script", "-qec", command, "/dev/null"},
                                     {{"NV_TAVRIX_ROOT", tree.Root()}, {"SHELL", "/bin/bash"}})
                        : RunProgram("/bin/bash", {"bash", "-c", command},
                                     {{"NV_TAVRIX_ROOT", tree.Root()}});
    });
    // Time to start and wait for more than a second, however slow the build.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500 + 1000 * WatchdogSeconds(1)));
    ASSERT_EQ(close(fd), 0);
    run.join();
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, terminal ? waiting + "\r\n" : "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(tree.Read(RcFile()), CanonicalRc({{"Copies", "3"}}));
    WriteStandardFiles();
  }
}

// A wait for the lock is bounded: past it the settings tool and the paper
// size tool give up with 255, naming the lock and the process holding it,
// and change nothing.
TEST_F(LabelConfSafetyTest, AWaitForTheLockIsGivenUpOnNamingTheHolder) {
  WriteStandardFiles();
  int fd = open(tree.Path(ModelLockFile()).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  std::string name;
  std::getline(std::ifstream("/proc/self/comm"), name);
  const std::string gave_up = "gave up after 1 s waiting for the lock " +
                              tree.Path(ModelLockFile()) + " (held by process " +
                              std::to_string(getpid()) + ", " + name + ")";
  const std::map<std::string, std::string> env = {{"NV_TAVRIX_ROOT", tree.Root()},
                                                  {"NV_LOCK_WAIT_SECONDS", "1"}};
  RunResult settings =
      RunProgram(NVLABELCONF_PATH, {"nvlabelconf_kl6112a", "-P", "q", "-copy", "2"}, env);
  EXPECT_EQ(settings.status, 255);
  EXPECT_EQ(settings.out, "");
  EXPECT_EQ(settings.err, "nvlabelconf_kl6112a: " + gave_up + "\n");
  RunResult label = RunProgram(
      NVSIZETOOLLPR_PATH, {"nvsizetoollpr_kl6112a", "-P", "q", "-n", "Tag", "-w", "30", "-h", "30"},
      env);
  EXPECT_EQ(label.status, 255);
  EXPECT_EQ(label.err, "Cannot add label 'Tag': " + gave_up + "\n");
  EXPECT_EQ(tree.Read(RcFile()), CanonicalRc());
  EXPECT_EQ(close(fd), 0);
}

// Two listings hold the lock at once, each stopped in the middle of its
// output by a pipe the test does not read; a change waits for both.
TEST_F(LabelConfSafetyTest, ListingsShareTheLockWhileAChangeWaits) {
  // Enough custom labels that a listing cannot end before its reader reads.
  std::string func = kReferenceFunc;
  for (int i = 0; i < 300; ++i) {
    char entry[64];
    std::snprintf(entry, sizeof entry, "NvL1E%010X/Label %03d of a long listing xx\n", i, i);
    func += entry;
  }
  WriteFunc(func);
  WriteRc(CanonicalRc());
  tree.Write(ModelLockFile(), "", 0600);
  const std::string inode = InodeOf(tree.Path(ModelLockFile()));

  BackgroundRun first(tree.Root(), {"-P", "q"});
  BackgroundRun second(tree.Root(), {"-P", "q"});
  // Output comes only after the lock is taken, and the lock is kept to
  // the end of the run, which cannot come while the pipe stays full.
  const std::string firstStart = first.ReadSome();
  const std::string secondStart = second.ReadSome();
  const std::string locks = ReadLocks();
  EXPECT_TRUE(HoldsLock(locks, first.Pid(), inode, "READ")) << locks;
  EXPECT_TRUE(HoldsLock(locks, second.Pid(), inode, "READ")) << locks;

  BackgroundRun change(tree.Root(), {"-P", "q", "-copy", "2"});
  ASSERT_TRUE(WaitForLockWaiter(change.Pid(), false));
  EXPECT_EQ(tree.Read(RcFile()), CanonicalRc());

  for (auto [run, start] : {std::pair{&first, firstStart}, std::pair{&second, secondStart}}) {
    RunResult listing = run->Finish();
    EXPECT_EQ(listing.status, 0);
    EXPECT_EQ(listing.err, "");
    const std::string out = start + listing.out;
    EXPECT_TRUE(out.starts_with("Usage on q:\n")) << out.substr(0, 100);
    EXPECT_TRUE(out.ends_with("   Label 299 of a long listing xx : Label 299 of a long "
                              "listing xx\n -rcfile \n   The rc file full path\n"));
  }
  RunResult changed = change.Finish();
  EXPECT_EQ(changed.status, 0);
  EXPECT_EQ(changed.err, "");
  EXPECT_EQ(tree.Read(RcFile()), CanonicalRc({{"Copies", "2"}}));
  ExpectOnlyModelFiles();
}

// A user who may enter the model's directory but not open it can still
// list; a change, which must hold the lock, is refused naming the directory.
// The lock file is root's: another user's listing reads without it, and
// another user's change is refused with the reason.
TEST_F(LabelConfSafetyTest, ListingGoesWithoutTheLockWhereTheUserMayNotOpenIt) {
  WriteStandardFiles();
  // A copy of the program any user may run, under a name with the model.
  tree.MakeDir("bin");
  const std::string program = tree.Path("bin/nvlabelconf_kl6112a");
  ASSERT_EQ(RunProgram("/bin/cp", {"cp", NVLABELCONF_PATH, program}).status, 0);
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  ASSERT_EQ(chmod(tree.Root().c_str(), 0755), 0);
  // Root opens any file: as root, the runs are made as another user.
  auto runAsUser = [&](const std::vector<std::string>& args) {
    std::vector<std::string> argv;
    if (geteuid() == 0) argv = {"runuser", "-u", "nobody", "--"};
    argv.push_back(program);
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(geteuid() == 0 ? "/usr/sbin/runuser" : program, argv,
                      {{"NV_TAVRIX_ROOT", tree.Root()}});
  };
  RunResult listing = runAsUser({"-P", "q"});
  RunResult change = runAsUser({"-P", "q", "-copy", "2"});

  EXPECT_EQ(listing.status, 0);
  EXPECT_EQ(listing.err, "");
  EXPECT_TRUE(listing.out.starts_with("Usage on q:\n")) << listing.out;

  // The refusal shows that the lock could not be opened, and why.
  EXPECT_EQ(change.status, 1);
  EXPECT_EQ(change.out, "");
  EXPECT_EQ(change.err, OpenError(ModelLockFile(), EACCES));
  EXPECT_EQ(tree.Read(RcFile()), CanonicalRc());
  ExpectOnlyModelFiles();
}

// A program running setgid must not replace a file its caller names: the
// pair is refused before any file is read.
TEST_F(LabelConfSafetyTest, RcfileIsRefusedToAPrivilegedRun) {
  ASSERT_TRUE(RunsAsRoot("to hand a program another group"));
  WriteStandardFiles();
  const std::string other = tree.Path("elsewhere/other.rc");
  tree.Write("elsewhere/other.rc", CanonicalRc(), 0666);
  tree.MakeDir("bin");
  const std::string program = tree.Path("bin/nvlabelconf_kl6112a");
  ASSERT_EQ(RunProgram("/bin/cp", {"cp", NVLABELCONF_PATH, program}).status, 0);
  ASSERT_EQ(chown(program.c_str(), 0, 1), 0);  // a group root's runs are not in
  ASSERT_EQ(chmod(program.c_str(), 02755), 0);

  for (const std::vector<std::string>& argv :
       {std::vector<std::string>{program, "-P", "q", "-rcfile", other, "-copy", "2"},
        std::vector<std::string>{program, "-P", "q", "-copy", "2", "-rcfile", other}}) {
    RunResult raised = RunProgram(program, argv, {{"NV_TAVRIX_ROOT", tree.Root()}});
    EXPECT_EQ(raised.status, 2);
    EXPECT_EQ(raised.out, "");
    EXPECT_EQ(raised.err, PairError(2, "-rcfile", other));
  }
  EXPECT_EQ(tree.Read("elsewhere/other.rc"), CanonicalRc());
  EXPECT_EQ(tree.List("elsewhere"), std::vector<std::string>{"other.rc"});

  // The same command without raised privileges.
  RunResult plain = Run({"-P", "q", "-rcfile", other, "-copy", "2"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.err, "");
  EXPECT_EQ(tree.Read("elsewhere/other.rc"), CanonicalRc({{"Copies", "2"}}));
}

// Runs started together on one model each change one setting; as they take
// turns, every change is in the final file.
TEST_F(LabelConfSafetyTest, SimultaneousRunsKeepEachOthersChanges) {
  WriteStandardFiles();
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"-copy", "5"},      {"-cutlabel", "4"}, {"-cutend", "ON"},   {"-trimtape", "ON"},
      {"-vladst", "ON"},   {"-brit", "3"},     {"-cont", "-3"},     {"-half", "BINARY"},
      {"-mirro", "ON"},    {"-rotate", "ON"},  {"-quality", "QUALITY"}, {"-feed", "6"},
      {"-media", "51x26"}, {"-collate", "ON"}, {"-headwidth", "2"},
  };
  std::vector<RunResult> results(pairs.size());
  std::vector<std::thread> runners;
  for (size_t i = 0; i < pairs.size(); ++i) {
    runners.emplace_back([&, i] { results[i] = Run({"-P", "q", pairs[i].first, pairs[i].second}); });
  }
  for (std::thread& runner : runners) runner.join();
  for (size_t i = 0; i < pairs.size(); ++i) {
    EXPECT_EQ(results[i].status, 0) << pairs[i].first;
    EXPECT_EQ(results[i].err, "") << pairs[i].first;
  }
  EXPECT_EQ(tree.Read(RcFile()),
            CanonicalRc({{"Copies", "5"}, {"CutLabel", "4"}, {"CutAtEnd", "ON"},
                         {"Trimtape", "ON"}, {"Vladst", "ON"}, {"Brightness", "3"},
                         {"Contrast", "-3"}, {"Halftone", "BINARY"}, {"MirrorPrinting", "ON"},
                         {"RotatePrinting", "ON"}, {"Quality", "QUALITY"}, {"Feed", "6"},
                         {"MediaSize", "51x26"}, {"Collate", "ON"}, {"Headwidth", "2"}}));
  EXPECT_EQ(tree.Mode(RcFile()), 0644u);
  ExpectOnlyModelFiles();
}

}  // namespace
