/*
 * Runs another program to its end and reports how it went. The arguments and the merged
 * environment are laid out as null-terminated pointer arrays, handed to posix_spawn, and the child
 * is then waited for. The arrays only borrow their strings, which stay alive until the call
 * returns.
 */
#include "sibling_tool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

Status RunSiblingTool(const std::string& path, const std::vector<std::string>& args,
                    const std::vector<std::pair<std::string, std::string>>& env) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  // The tool's environment with the given variables in place of any of
  // the same name.
  std::vector<std::string> settings;
  // Filled completely before line pointers are taken from it, since growth could move the strings.
  for (const auto& [name, value] : env) settings.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    bool replaced = false;
    for (const auto& [name, value] : env) {
      // The '=' check keeps a variable whose name merely begins the same: A does not replace AB=1.
      replaced = replaced || (std::strncmp(*entry, name.c_str(), name.size()) == 0 &&
                              (*entry)[name.size()] == '=');
    }
    if (!replaced) envp.push_back(*entry);
  }
  for (std::string& setting : settings) envp.push_back(setting.data());
  envp.push_back(nullptr);

  // What the tool has printed so far comes before what the sibling prints.
  std::fflush(stdout);
  pid_t pid;
  // posix_spawn returns the error number itself; errno is not consulted.
  int error = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), envp.data());
  if (error != 0) return Status::SystemError(Status::Operation::kStartProgram, path, error);
  int status;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return Status::SystemError(Status::Operation::kWaitProgram, path, errno);
  }
  // An exit status exists only when no signal ended the child, hence the order.
  if (WIFSIGNALED(status) || WEXITSTATUS(status) != 0) return Status::ProgramEnded(path, status);
  return Status::Ok();
}
