#include "file_replace.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "temp_tree.h"

namespace {

class FileReplacementTest : public ::testing::Test {
 protected:
  TempTree tree;
};

TEST_F(FileReplacementTest, CommitPutsTheNewContentsInPlaceWithTheFilesMode) {
  tree.Write("dir/data", "old contents\n", 0600);
  const std::string path = tree.Path("dir/data");
  FileReplacement replacement;
  ASSERT_TRUE(replacement.Begin(path).ok());
  FILE* fp = replacement.stream();
  // The new contents grow beside the file, which keeps its old contents.
  const std::string temp = replacement.TempPath();
  EXPECT_EQ(temp.rfind(tree.Path("dir/.data.nvlabelkit-tmp-"), 0), 0u) << temp;
  EXPECT_TRUE(IsTemporaryName(temp.substr(temp.rfind('/') + 1))) << temp;
  EXPECT_EQ(tree.List("dir").size(), 2u);
  std::fputs("new contents\n", fp);
  EXPECT_EQ(tree.Read("dir/data"), "old contents\n");

  EXPECT_TRUE(replacement.Commit().ok());
  EXPECT_EQ(tree.Read("dir/data"), "new contents\n");
  EXPECT_EQ(tree.Mode("dir/data"), 0600u);
  EXPECT_EQ(tree.List("dir"), std::vector<std::string>{"data"});
}

// The file's mode is kept but for write permission of group and others and
// the special bits: no other user may change what root's runs read.
TEST_F(FileReplacementTest, ANewFileGets0644AndNoneIsWritableByOthers) {
  const std::pair<mode_t, mode_t> modes[] = {
      {0600, 0600}, {0640, 0640}, {0644, 0644}, {0666, 0644}, {0777, 0755}, {04775, 0755},
      {0460, 0440},
  };
  for (const auto& [before, after] : modes) {
    SCOPED_TRACE(before);
    tree.Write("data", "old\n", 0600);
    ASSERT_EQ(chmod(tree.Path("data").c_str(), before), 0);
    FileReplacement replacement;
    ASSERT_TRUE(replacement.Begin(tree.Path("data")).ok());
    std::fputs("new\n", replacement.stream());
    ASSERT_TRUE(replacement.Commit().ok());
    EXPECT_EQ(tree.Mode("data"), after);
  }
}

TEST_F(FileReplacementTest, CommitCreatesAFileThatDidNotExist) {
  FileReplacement replacement;
  ASSERT_TRUE(replacement.Begin(tree.Path("fresh")).ok());
  std::fputs("x", replacement.stream());
  ASSERT_TRUE(replacement.Commit().ok());
  EXPECT_EQ(tree.Read("fresh"), "x");
  EXPECT_EQ(tree.Mode("fresh"), 0644u);
}

TEST_F(FileReplacementTest, AbortAndDestructionLeaveTheFileAsItWas) {
  tree.Write("data", "old\n");
  {
    FileReplacement replacement;
    ASSERT_TRUE(replacement.Begin(tree.Path("data")).ok());
    std::fputs("discarded\n", replacement.stream());
    replacement.Abort();
    EXPECT_EQ(tree.List(""), std::vector<std::string>{"data"});
    EXPECT_FALSE(replacement.Commit().ok());
    ASSERT_TRUE(replacement.Begin(tree.Path("data")).ok());
  }
  EXPECT_EQ(tree.Read("data"), "old\n");
  EXPECT_EQ(tree.List(""), std::vector<std::string>{"data"});
}

TEST_F(FileReplacementTest, BeginFailsWhereNoFileCanBeCreated) {
  FileReplacement replacement;
  const Status begun = replacement.Begin(tree.Path("missing/data"));
  EXPECT_EQ(begun.system_error(), ENOENT);
  EXPECT_EQ(begun.path(), tree.Path("missing/data"));
  EXPECT_EQ(replacement.stream(), nullptr);
  EXPECT_TRUE(replacement.TempPath().empty());
  EXPECT_FALSE(replacement.Commit().ok());
  EXPECT_FALSE(tree.Exists("missing"));
}

// The directory synced is the one that holds the file: its directory
// part, "/" for a file at the top, the working directory for a bare name.
TEST_F(FileReplacementTest, SyncDirectoryOfSyncsTheFilesDirectory) {
  tree.Write("dir/data", "x");
  tree.Write("file", "x");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(tree.Path("dir").c_str()), 0);
  struct SyncCase {
    std::string path;
    int error;  // 0: synced
  };
  const std::vector<SyncCase> cases = {
      {tree.Path("dir/data"), 0},      {tree.Path("dir/new"), 0},  {"/data", 0},
      {"data", 0},                     {"./data", 0},
      {tree.Path("missing/data"), ENOENT}, {tree.Path("file/data"), ENOTDIR},
      {"missing/data", ENOENT},
  };
  for (const SyncCase& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(SyncDirectoryOf(c.path).system_error(), c.error);
  }
  ASSERT_EQ(chdir(cwd), 0);
  // Syncing leaves the directory as it was.
  EXPECT_EQ(tree.List("dir"), std::vector<std::string>{"data"});
}

TEST_F(FileReplacementTest, AFailedRenameRemovesTheNewContents) {
  // A non-empty directory cannot be replaced by a file.
  tree.Write("data/keep", "kept\n");
  FileReplacement replacement;
  ASSERT_TRUE(replacement.Begin(tree.Path("data")).ok());
  std::fputs("new\n", replacement.stream());
  const Status committed = replacement.Commit();
  EXPECT_EQ(committed.kind(), Status::Kind::kSystemError);
  EXPECT_EQ(committed.path(), tree.Path("data"));
  EXPECT_EQ(committed.system_error(), EISDIR);
  EXPECT_EQ(tree.List(""), std::vector<std::string>{"data"});
  EXPECT_EQ(tree.Read("data/keep"), "kept\n");
}

}  // namespace

namespace {

// A run ended by SIGINT, SIGTERM or SIGHUP in the middle of a replacement
// takes its temporary copy with it, and still ends by that signal.
TEST_F(FileReplacementTest, AnEndingSignalRemovesTheTemporaryCopy) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    tree.Write("dir/data", "old\n");
    const std::string path = tree.Path("dir/data");
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FileReplacement replacement;
      if (!replacement.Begin(path).ok()) _exit(2);
      std::fputs("half written", replacement.stream());
      std::fflush(replacement.stream());
      raise(signal_number);
      _exit(3);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    EXPECT_EQ(tree.List("dir"), std::vector<std::string>{"data"});
    EXPECT_EQ(tree.Read("dir/data"), "old\n");
  }
}

// Leftovers of killed runs are known by their name alone; nothing else in
// the directory is touched.
TEST_F(FileReplacementTest, LeftoverTemporariesAreRemovedAndNothingElse) {
  const std::vector<std::string> leftovers = {".nvkl6112afunc.nvlabelkit-tmp-a1B2c3",
                                              ".Box A.bin.nvlabelkit-tmp-ZZZZZZ"};
  const std::vector<std::string> others = {
      "nvkl6112afunc",        "nvkl6112afunc.a1B2c3",           // the old naming
      ".nvlabelkit-tmp-a1B2c3",                                 // no file name
      ".x.nvlabelkit-tmp-a1B2c",  ".x.nvlabelkit-tmp-a1B2c3d",  // five or seven
      "x.nvlabelkit-tmp-a1B2c3",  ".x.nvlabelkit-tmp-a1B-c3",   // no dot, not alphanumeric
  };
  for (const std::string& name : leftovers) tree.Write("inf/" + name, "x");
  for (const std::string& name : others) tree.Write("inf/" + name, "x");
  EXPECT_EQ(RemoveLeftoverTemporaries(tree.Path("inf")), 2);
  std::vector<std::string> kept = others;
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(tree.List("inf"), kept);
  EXPECT_EQ(RemoveLeftoverTemporaries(tree.Path("missing")), 0);
}

// A backup is a second name for the file: restoring brings back the old
// contents whatever replaced them, a file that was absent is absent again,
// and discarding leaves only the file; the name is one a later run removes.
TEST_F(FileReplacementTest, BackupBringsTheOldFileBackOrGoes) {
  tree.Write("data", "old\n", 0640);
  tree.Write("other", "other\n");
  {
    FileBackup data, missing;
    ASSERT_TRUE(data.Keep(tree.Path("data")).ok());
    ASSERT_TRUE(missing.Keep(tree.Path("missing")).ok());
    const std::vector<std::string> names = tree.List("");
    ASSERT_EQ(names.size(), 3u);
    EXPECT_TRUE(IsTemporaryName(names[0])) << names[0];
    EXPECT_EQ(names[0].rfind(".data.nvlabelkit-old-", 0), 0u) << names[0];

    FileReplacement replacement;
    ASSERT_TRUE(replacement.Begin(tree.Path("data")).ok());
    std::fputs("new\n", replacement.stream());
    ASSERT_TRUE(replacement.Commit().ok());
    tree.Write("missing", "made meanwhile\n");
    EXPECT_TRUE(data.Restore().ok());
    EXPECT_TRUE(missing.Restore().ok());
    EXPECT_EQ(tree.Read("data"), "old\n");
    EXPECT_EQ(tree.Mode("data"), 0640u);
    EXPECT_EQ(tree.List(""), (std::vector<std::string>{"data", "other"}));
  }
  {
    // Restoring a file that was never replaced leaves it as it is.
    FileBackup data;
    ASSERT_TRUE(data.Keep(tree.Path("data")).ok());
    EXPECT_TRUE(data.Restore().ok());
    EXPECT_EQ(tree.Read("data"), "old\n");
    EXPECT_EQ(tree.List(""), (std::vector<std::string>{"data", "other"}));
  }
  {
    FileBackup other;
    ASSERT_TRUE(other.Keep(tree.Path("other")).ok());
    tree.Write("other", "changed\n");
    other.Discard();
    EXPECT_EQ(tree.Read("other"), "changed\n");
    EXPECT_EQ(tree.List(""), (std::vector<std::string>{"data", "other"}));
  }
}

}  // namespace
