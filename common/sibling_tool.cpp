#include "sibling_tool.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "install_paths.h"
#include "numbers.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Whether a variable of the tool's environment reaches the program: the
// print system's own (CUPS_SERVER, HOME for the client configuration, ...)
// do; of the kit's, only the bounds of the wait for a printing queue and of
// a request, which the caller may shorten, and the directory of the queue
// locks, which the program itself ignores when it runs with raised
// privileges.
bool PassedOn(const char* entry) {
  if (std::strncmp(entry, "NV_", 3) != 0) return true;
  return std::strncmp(entry, "NV_QUEUE_WAIT_SECONDS=", 22) == 0 ||
         std::strncmp(entry, "NV_REQUEST_SECONDS=", 19) == 0 ||
         (std::strncmp(entry, "NV_QUEUE_LOCK_DIR=", 18) == 0 && !RunsWithRaisedPrivileges());
}

// Starts the program; with pipes, its standard input and output are the
// ends returned in in and out, else it shares the tool's.
Status Spawn(const std::string& path, const std::vector<std::string>& args,
             const Environment& env, bool pipes, pid_t& pid, int& in, int& out) {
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

  int to[2] = {-1, -1};
  int from[2] = {-1, -1};
  auto close_all = [&] {
    for (int fd : {to[0], to[1], from[0], from[1]}) {
      if (fd >= 0) close(fd);
    }
  };
  posix_spawn_file_actions_t actions;
  int error = posix_spawn_file_actions_init(&actions);
  if (error != 0) return Status::SystemError(Status::Operation::kStartProgram, path, error);
  if (pipes) {
    if (pipe2(to, O_CLOEXEC) != 0 || pipe2(from, O_CLOEXEC) != 0) {
      error = errno;
      close_all();
      posix_spawn_file_actions_destroy(&actions);
      return Status::SystemError(Status::Operation::kStartProgram, path, error);
    }
    error = posix_spawn_file_actions_adddup2(&actions, to[0], STDIN_FILENO);
    if (error == 0) error = posix_spawn_file_actions_adddup2(&actions, from[1], STDOUT_FILENO);
    if (error != 0) {
      close_all();
      posix_spawn_file_actions_destroy(&actions);
      return Status::SystemError(Status::Operation::kStartProgram, path, error);
    }
  }
  // What the tool has printed so far comes before what the sibling prints.
  std::fflush(stdout);
  error = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    close_all();
    return Status::SystemError(Status::Operation::kStartProgram, path, error);
  }
  if (pipes) {
    close(to[0]);
    close(from[1]);
    in = to[1];
    out = from[0];
  }
  return Status::Ok();
}

// Milliseconds left until the deadline, 0 when it has passed.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(std::min<long long>(left.count(), INT32_MAX)) : 0;
}

// Ends a program that ran past its bound; a killed program ends at once.
Status Stopped(const std::string& path, pid_t pid, int seconds) {
  if (kill(pid, SIGKILL) != 0 && errno != ESRCH) {
    return Status::SystemError(Status::Operation::kWaitProgram, path, errno);
  }
  int status;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return Status::SystemError(Status::Operation::kWaitProgram, path, errno);
  }
  return Status::SystemError(Status::Operation::kWaitProgram, path, ETIMEDOUT)
      .Explained(Printable(path) + " did not finish within " + std::to_string(seconds) +
                 " s and was stopped");
}

// Waits until fd is ready for events or the deadline passes: 1 ready, 0
// past the deadline, -1 with errno on a failure.
int Ready(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd watched = {fd, events, 0};
    const int ready = poll(&watched, 1, MillisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    return ready;
  }
}

Status Wait(const std::string& path, pid_t pid, Clock::time_point deadline, int seconds) {
  // A descriptor for the process lets the wait be bounded without
  // polling; where the kernel has none, the wait looks every few
  // milliseconds.
  int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  int status;
  for (int pause_ms = 1;; pause_ms = std::min(pause_ms * 2, 50)) {
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended < 0 && errno == EINTR) continue;
    if (ended < 0) {
      const int error = errno;
      if (process >= 0) close(process);
      return Status::SystemError(Status::Operation::kWaitProgram, path, error);
    }
    if (ended == pid) break;
    if (MillisecondsLeft(deadline) == 0) {
      if (process >= 0) close(process);
      return Stopped(path, pid, seconds);
    }
    if (process >= 0 && Ready(process, POLLIN, deadline) < 0) {
      // Cannot be watched: looked at every few milliseconds instead.
      close(process);
      process = -1;
    }
    if (process < 0) {
      const timespec pause = {0, static_cast<long>(pause_ms) * 1000000};
      // Woken early by a signal, it only looks sooner.
      if (nanosleep(&pause, nullptr) != 0 && errno != EINTR) pause_ms = 50;
    }
  }
  if (process >= 0) close(process);
  if (WIFSIGNALED(status) || WEXITSTATUS(status) != 0) return Status::ProgramEnded(path, status);
  return Status::Ok();
}

}  // namespace

SiblingSession::~SiblingSession() {
  std::string ignored;
  if (running()) Finish(ignored);
}

int SiblingSeconds() {
  return SecondsWithin(std::getenv(kSiblingWaitVariable), kSiblingSeconds);
}

Status SiblingSession::Start(const std::string& path, const std::vector<std::string>& args,
                             const Environment& env) {
  path_ = path;
  seconds_ = SiblingSeconds();
  deadline_ = Clock::now() + std::chrono::seconds(seconds_);
  return Spawn(path, args, env, true, pid_, in_, out_);
}

Status SiblingSession::Overdue() {
  if (in_ >= 0) close(in_);
  if (out_ >= 0) close(out_);
  in_ = out_ = -1;
  const Status stopped = Stopped(path_, pid_, seconds_);
  pid_ = -1;
  return stopped;
}

Status SiblingSession::Write(const std::string& text) {
  // A program that stops reading early ends the writing (EPIPE), not the
  // tool.
  void (*previous)(int) = signal(SIGPIPE, SIG_IGN);
  Status written = Status::Ok();
  for (size_t done = 0; in_ >= 0 && done < text.size();) {
    const int ready = Ready(in_, POLLOUT, deadline_);
    if (ready == 0) {
      signal(SIGPIPE, previous);
      return Overdue();
    }
    if (ready < 0) {
      written = Status::SystemError(Status::Operation::kAccessFile, path_, errno);
      break;
    }
    const ssize_t n = write(in_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (errno != EPIPE) written = Status::SystemError(Status::Operation::kAccessFile, path_, errno);
      break;
    }
    done += static_cast<size_t>(n);
  }
  signal(SIGPIPE, previous);
  return written;
}

Status SiblingSession::ReadUntil(const std::string& last_line, std::string& output,
                                 bool& reached) {
  reached = false;
  const std::string mark = last_line + "\n";
  char block[4096];
  while (out_ >= 0) {
    const int ready = Ready(out_, POLLIN, deadline_);
    if (ready == 0) return Overdue();
    if (ready < 0) return Status::SystemError(Status::Operation::kAccessFile, path_, errno);
    const ssize_t n = read(out_, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Status::SystemError(Status::Operation::kAccessFile, path_, errno);
    if (n == 0) break;
    output.append(block, static_cast<size_t>(n));
    // The program prints nothing after the line until it is written to.
    if (output.size() >= mark.size() &&
        output.compare(output.size() - mark.size(), mark.size(), mark) == 0 &&
        (output.size() == mark.size() || output[output.size() - mark.size() - 1] == '\n')) {
      reached = true;
      break;
    }
  }
  return Status::Ok();
}

void SiblingSession::EndInput() {
  // Nothing was lost if this fails: the program reads to the end either way.
  if (in_ >= 0) close(in_);
  in_ = -1;
}

Status SiblingSession::Finish(std::string& output) {
  EndInput();
  Status talked = Status::Ok();
  char block[4096];
  while (out_ >= 0) {
    const int ready = Ready(out_, POLLIN, deadline_);
    if (ready == 0) return Overdue();
    const ssize_t n = ready < 0 ? -1 : read(out_, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) talked = Status::SystemError(Status::Operation::kAccessFile, path_, errno);
    if (n <= 0) break;
    output.append(block, static_cast<size_t>(n));
  }
  if (out_ >= 0) close(out_);
  out_ = -1;
  if (pid_ <= 0) return talked;
  const Status ended = Wait(path_, pid_, deadline_, seconds_);
  pid_ = -1;
  return ended.ok() ? talked : ended;
}

Status RunSiblingTool(const std::string& path, const std::vector<std::string>& args,
                      const Environment& env) {
  pid_t pid = -1;
  int in = -1, out = -1;
  const int seconds = SiblingSeconds();
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
  Status started = Spawn(path, args, env, false, pid, in, out);
  if (!started.ok()) return started;
  return Wait(path, pid, deadline, seconds);
}

Status RunSiblingTool(const std::string& path, const std::vector<std::string>& args,
                      const std::string& input, std::string& output) {
  return RunSiblingTool(path, args, {}, input, output);
}

Status RunSiblingTool(const std::string& path, const std::vector<std::string>& args,
                      const Environment& env, const std::string& input, std::string& output) {
  // The program reads all its input before it writes: the input first,
  // then the output, cannot block each other.
  SiblingSession session;
  Status status = session.Start(path, args, env);
  if (!status.ok()) return status;
  Status written = session.Write(input);
  Status finished = session.Finish(output);
  return finished.ok() ? written : finished;
}
