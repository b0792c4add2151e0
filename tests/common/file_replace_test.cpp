#include "file_replace.h"

#include <gtest/gtest.h>

#include <unistd.h>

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

TEST_F(FileReplacementTest, CommitPutsTheNewContentsInPlaceWithMode0666) {
  tree.Write("dir/data", "old contents\n", 0600);
  const std::string path = tree.Path("dir/data");
  FileReplacement replacement;
  ASSERT_TRUE(replacement.Begin(path).ok());
  FILE* fp = replacement.stream();
  // The new contents grow beside the file, which keeps its old contents.
  const std::string temp = replacement.TempPath();
  EXPECT_EQ(temp.rfind(path + ".", 0), 0u) << temp;
  EXPECT_EQ(tree.List("dir").size(), 2u);
  std::fputs("new contents\n", fp);
  EXPECT_EQ(tree.Read("dir/data"), "old contents\n");

  EXPECT_TRUE(replacement.Commit().ok());
  EXPECT_EQ(tree.Read("dir/data"), "new contents\n");
  EXPECT_EQ(tree.Mode("dir/data"), 0666u);
  EXPECT_EQ(tree.List("dir"), std::vector<std::string>{"data"});
}

TEST_F(FileReplacementTest, CommitCreatesAFileThatDidNotExist) {
  FileReplacement replacement;
  ASSERT_TRUE(replacement.Begin(tree.Path("fresh")).ok());
  std::fputs("x", replacement.stream());
  ASSERT_TRUE(replacement.Commit().ok());
  EXPECT_EQ(tree.Read("fresh"), "x");
  EXPECT_EQ(tree.Mode("fresh"), 0666u);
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
