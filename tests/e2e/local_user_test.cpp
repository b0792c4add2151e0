// What a local user who is not root can do to root's runs: nothing the runs
// write is theirs to rewrite, and no lock is theirs to take or block.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "install_paths.h"
#include "machine_needs.h"
#include "sizetool_fixture.h"

namespace {

class LocalUserTest : public SizeToolTest {
 protected:
  // Every file under the model's inf/, media records and lock included.
  std::vector<std::string> FilesUnder(const std::string& dir) const {
    std::vector<std::string> files;
    DIR* d = opendir(tree.Path(dir).c_str());
    if (d == nullptr) return files;
    while (const dirent* entry = readdir(d)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      struct stat info;
      if (lstat(tree.Path(dir + "/" + name).c_str(), &info) != 0) continue;
      if (S_ISDIR(info.st_mode)) {
        for (const std::string& file : FilesUnder(dir + "/" + name)) files.push_back(file);
      } else {
        files.push_back(dir + "/" + name);
      }
    }
    closedir(d);
    return files;
  }

  RunResult Settings(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {"nvlabelconf_" + model};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(NVLABELCONF_PATH, argv, {{"NV_TAVRIX_ROOT", tree.Root()}});
  }

  // A shell command run as the user nobody.
  RunResult AsNobody(const std::string& command) const {
    return RunProgram("/usr/bin/setpriv",
                      {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "/bin/sh",
                       "-c", command});
  }
};

// A file an earlier version left writable by everyone loses that when a
// change rewrites it; a file a change makes, no one but root may write.
TEST_F(LocalUserTest, NoChangeLeavesAFileOthersMayWrite) {
  WriteStandardFiles();
  const std::vector<std::string> label_files = {FuncFile(), PaperInfFile(), ImagingFile(),
                                                DimensionFile()};
  std::vector<std::string> with_record = label_files;
  with_record.push_back(TapeFile("Tag"));
  struct Change {
    const char* what;
    std::vector<std::string> args;  // none: a settings change
    std::vector<std::string> rewritten;
  };
  const Change changes[] = {
      {"addition", {"-P", "q", "-n", "Tag", "-w", "30", "-h", "30", "-S", "1"}, with_record},
      {"replacement", {"-P", "q", "-n", "Tag", "-w", "40", "-h", "30", "-S", "1"}, with_record},
      {"settings", {}, {RcFile()}},
      {"deletion", {"-P", "q", "-d", "Tag"}, label_files},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    for (const std::string& file : FilesUnder(InfDir())) {
      ASSERT_EQ(chmod(tree.Path(file).c_str(), 0666), 0);
    }
    RunResult result = c.args.empty() ? Settings({"-P", "q", "-copy", "2"}) : Run(c.args);
    ASSERT_EQ(result.status, 0) << result.err;
    for (const std::string& file : c.rewritten) EXPECT_EQ(tree.Mode(file), 0644u) << file;
    EXPECT_EQ(tree.Mode(ModelLockFile()), 0600u);
  }
}

// As another user: the model's lock file cannot be opened, so neither
// taken nor held; no data file can be rewritten; nothing can be put where
// the queue locks belong.
TEST_F(LocalUserTest, AnotherUserCanNeitherTakeTheLocksNorRewriteTheFiles) {
  ASSERT_TRUE(RunsAsRoot("to run programs as another user"));
  WriteStandardFiles();
  ASSERT_EQ(chmod(tree.Root().c_str(), 0755), 0);
  ASSERT_EQ(Run({"-P", "q", "-n", "Tag", "-w", "30", "-h", "30", "-S", "1"}).status, 0);
  RunResult held = AsNobody("flock -n -x '" + tree.Path(ModelLockFile()) + "' true");
  EXPECT_NE(held.status, 0);
  EXPECT_NE(held.err.find("Permission denied"), std::string::npos) << held.err;
  for (const std::string& file : FilesUnder(InfDir())) {
    SCOPED_TRACE(file);
    RunResult written = AsNobody("printf x >> '" + tree.Path(file) + "'");
    EXPECT_NE(written.status, 0);
  }
  // Made by root before any queue is changed (at boot, by the package).
  const std::string locks = QueueLockDirectory();
  ASSERT_TRUE(mkdir(locks.c_str(), 0755) == 0 || errno == EEXIST);
  RunResult planted = AsNobody("ln -s /etc/shadow '" + locks + "/planted-$$'");
  EXPECT_NE(planted.status, 0);
  // A run then still finds its lock free.
  RunResult after = Run({"-P", "q", "-d", "Tag"});
  EXPECT_EQ(after.status, 0) << after.err;
}

}  // namespace
