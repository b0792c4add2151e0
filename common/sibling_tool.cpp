#include "sibling_tool.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// Whether a variable of the tool's environment reaches the program: the
// print system's own (CUPS_SERVER, HOME for the client configuration, ...)
// do; of the kit's, only the bound of the wait for a printing queue, which
// the caller may shorten.
bool PassedOn(const char* entry) {
  if (std::strncmp(entry, "NV_", 3) != 0) return true;
  return std::strncmp(entry, "NV_QUEUE_WAIT_SECONDS=", 22) == 0;
}

// Runs the program; when io is given, through pipes: io->first goes to its
// standard input, its standard output into io->second.
Status Run(const std::string& path, const std::vector<std::string>& args,
           const std::vector<std::pair<std::string, std::string>>& env,
           std::pair<const std::string*, std::string*>* io) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  // The tool's environment without any of the kit's own variables (a
  // caller's NV_LABEL_ID must not reach the program), with the given ones.
  std::vector<std::string> settings;
  for (const auto& [name, value] : env) settings.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (!PassedOn(*entry)) continue;
    bool replaced = false;
    for (const auto& [name, value] : env) {
      replaced = replaced || (std::strncmp(*entry, name.c_str(), name.size()) == 0 &&
                              (*entry)[name.size()] == '=');
    }
    if (!replaced) envp.push_back(*entry);
  }
  for (std::string& setting : settings) envp.push_back(setting.data());
  envp.push_back(nullptr);

  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  auto close_all = [&] {
    for (int fd : {in[0], in[1], out[0], out[1]}) {
      if (fd >= 0) close(fd);
    }
  };
  posix_spawn_file_actions_t actions;
  int error = posix_spawn_file_actions_init(&actions);
  if (error != 0) return Status::SystemError(Status::Operation::kStartProgram, path, error);
  if (io != nullptr) {
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
      error = errno;
      close_all();
      posix_spawn_file_actions_destroy(&actions);
      return Status::SystemError(Status::Operation::kStartProgram, path, error);
    }
    error = posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    if (error == 0) error = posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (error != 0) {
      close_all();
      posix_spawn_file_actions_destroy(&actions);
      return Status::SystemError(Status::Operation::kStartProgram, path, error);
    }
  }

  // What the tool has printed so far comes before what the sibling prints.
  std::fflush(stdout);
  pid_t pid;
  error = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    close_all();
    return Status::SystemError(Status::Operation::kStartProgram, path, error);
  }
  Status talked = Status::Ok();
  if (io != nullptr) {
    close(in[0]);
    close(out[1]);
    in[0] = out[1] = -1;
    // The program reads all its input before it writes: the input first,
    // then the output, cannot block each other. A program that stops
    // reading early ends the writing (EPIPE), not the tool.
    const std::string& input = *io->first;
    void (*previous)(int) = signal(SIGPIPE, SIG_IGN);
    for (size_t done = 0; done < input.size();) {
      const ssize_t n = write(in[1], input.data() + done, input.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        if (errno != EPIPE) talked = Status::SystemError(Status::Operation::kAccessFile, path, errno);
        break;
      }
      done += static_cast<size_t>(n);
    }
    signal(SIGPIPE, previous);
    close(in[1]);
    in[1] = -1;
    char block[4096];
    for (;;) {
      const ssize_t n = read(out[0], block, sizeof block);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && talked.ok()) talked = Status::SystemError(Status::Operation::kAccessFile, path, errno);
      if (n <= 0) break;
      io->second->append(block, static_cast<size_t>(n));
    }
    close(out[0]);
    out[0] = -1;
  }
  int status;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return Status::SystemError(Status::Operation::kWaitProgram, path, errno);
  }
  if (WIFSIGNALED(status) || WEXITSTATUS(status) != 0) return Status::ProgramEnded(path, status);
  return talked;
}

}  // namespace

Status RunSiblingTool(const std::string& path, const std::vector<std::string>& args,
                      const std::vector<std::pair<std::string, std::string>>& env) {
  return Run(path, args, env, nullptr);
}

Status RunSiblingTool(const std::string& path, const std::vector<std::string>& args,
                      const std::string& input, std::string& output) {
  return RunSiblingTool(path, args, {}, input, output);
}

Status RunSiblingTool(const std::string& path, const std::vector<std::string>& args,
                      const std::vector<std::pair<std::string, std::string>>& env,
                      const std::string& input, std::string& output) {
  std::pair<const std::string*, std::string*> io{&input, &output};
  return Run(path, args, env, &io);
}
