/*
 * Checks that the install root and the queue lock directory come from environment variables, fall
 * back to built-in paths when those are unset or empty, and ignore them in a process whose group
 * was raised. The fixture saves and restores the root variable around each test, since the
 * environment is shared by the whole process. The raised case runs a separate program, because the
 * setgid bit takes effect only when a file is executed.
 */
#include "install_paths.h"
#include "install_root.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "machine_needs.h"
#include "run_program.h"
#include "temp_tree.h"

namespace {

// Each test sets NV_TAVRIX_ROOT as it needs and gets the old value back.
class InstallPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("NV_TAVRIX_ROOT");
    // Copied into a string because a later setenv or unsetenv may invalidate the pointer getenv
    // returned.
    if (old != nullptr) saved = old;
  }
  void TearDown() override {
    if (saved) {
      setenv("NV_TAVRIX_ROOT", saved->c_str(), 1);
    } else {
      unsetenv("NV_TAVRIX_ROOT");
    }
  }

  // Empty means the variable was not set, which TearDown keeps apart from a variable set to an
  // empty string.
  std::optional<std::string> saved;
};

TEST_F(InstallPathsTest, PathsOfAModelUnderTheRootFromTheEnvironment) {
  setenv("NV_TAVRIX_ROOT", "/srv/test root", 1);
  EXPECT_EQ(InstallRoot(), "/srv/test root");
  EXPECT_EQ(ModelInfDir("kl6112a"), "/srv/test root/kl6112a/inf");
  EXPECT_EQ(FunctionFilePath("kl6112a"), "/srv/test root/kl6112a/inf/nvkl6112afunc");
  EXPECT_EQ(SettingsFilePath("mp8274"), "/srv/test root/mp8274/inf/nvmp8274rc");
}

TEST_F(InstallPathsTest, AnUnsetOrEmptyVariableGivesTheBuiltInRoot) {
  unsetenv("NV_TAVRIX_ROOT");
  const std::string builtIn = InstallRoot();
  EXPECT_EQ(builtIn, kDefaultInstallRoot);
  EXPECT_EQ(SettingsFilePath("kl6112a"), builtIn + "/kl6112a/inf/nvkl6112arc");

  setenv("NV_TAVRIX_ROOT", "", 1);
  EXPECT_EQ(InstallRoot(), builtIn);
  EXPECT_EQ(ModelInfDir("kl6112a"), builtIn + "/kl6112a/inf");
}

TEST_F(InstallPathsTest, TheQueueLocksAreInTheirBootTimeDirectoryUnlessTheVariableSaysElse) {
  const char* old = std::getenv("NV_QUEUE_LOCK_DIR");
  // The fixture restores only NV_TAVRIX_ROOT, so this test keeps the old value of its second
  // variable itself.
  const std::optional<std::string> saved_dir =
      old != nullptr ? std::optional<std::string>(old) : std::nullopt;
  unsetenv("NV_QUEUE_LOCK_DIR");
  EXPECT_EQ(QueueLockDirectory(), "/run/lock/nvlabelkit");
  setenv("NV_QUEUE_LOCK_DIR", "", 1);
  EXPECT_EQ(QueueLockDirectory(), "/run/lock/nvlabelkit");
  setenv("NV_QUEUE_LOCK_DIR", "/tmp/a tree/locks", 1);
  EXPECT_EQ(QueueLockDirectory(), "/tmp/a tree/locks");
  if (saved_dir) {
    setenv("NV_QUEUE_LOCK_DIR", saved_dir->c_str(), 1);
  } else {
    unsetenv("NV_QUEUE_LOCK_DIR");
  }
}

// A setgid program must not let the caller's environment redirect it.
TEST_F(InstallPathsTest, TheVariablesAreIgnoredWhenRunningWithRaisedPrivileges) {
  ASSERT_TRUE(RunsAsRoot("to hand a program another group"));
  TempTree tree;
  std::string program = tree.Path("print_install_root");
  ASSERT_EQ(RunProgram("/bin/cp", {"cp", PRINT_INSTALL_ROOT_PATH, program}).status, 0);
  // The user nobody must be able to pass through the directory to run the copy.
  ASSERT_EQ(chmod(tree.Root().c_str(), 0755), 0);
  ASSERT_EQ(chown(program.c_str(), 0, 1), 0);  // a group "nobody" is not in
  // Set after chown, because changing the owner or group can clear the setgid bit.
  ASSERT_EQ(chmod(program.c_str(), 02755), 0);
  const std::map<std::string, std::string> redirected = {
      {"NV_TAVRIX_ROOT", "/elsewhere"}, {"NV_QUEUE_LOCK_DIR", "/elsewhere/locks"}};
  // The ordinary binary shows first that the variables do take effect, so the built-in paths
  // expected below are not just the program's usual output.
  RunResult plain = RunProgram(PRINT_INSTALL_ROOT_PATH, {"print_install_root"}, redirected);
  EXPECT_EQ(plain.out, "/elsewhere\n/elsewhere/locks\n");
  // Run as an unprivileged user so that the group really is raised.
  RunResult raised = RunProgram("/usr/sbin/runuser", {"runuser", "-u", "nobody", "--", program},
                                redirected);
  EXPECT_EQ(raised.status, 0) << raised.err;
  EXPECT_EQ(raised.out, std::string(kDefaultInstallRoot) + "\n/run/lock/nvlabelkit\n");
}

}  // namespace
