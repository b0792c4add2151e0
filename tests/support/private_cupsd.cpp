/*
 * Drives a CUPS server through a shell script that starts, restarts and stops it, and does the
 * work on queues with the ordinary client tools, run as child processes with CUPS_SERVER pointing
 * at it. The constructor fills dir_ and then server_; dir_ is the script's argument, the clients'
 * HOME and the place of the logs, while server_ is what the clients connect to. Job starts and
 * queue changes are read back from the server's log files, by polling or by counting until the
 * count settles. Methods that may change the object leave their reason in error_, while const ones
 * can only write to std::cerr.
 */
#include "private_cupsd.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <ftw.h>
#include <string_view>
#include <thread>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include <cups/cups.h>

#include "run_program.h"

#ifndef PRIVATE_CUPSD_SCRIPT
#error "PRIVATE_CUPSD_SCRIPT must name scripts/private-cupsd.sh"
#endif

namespace {

// Callback for nftw: a non-zero return ends the walk and becomes nftw's own result. remove()
// deletes a directory only when it is empty, which is why the walk asks for FTW_DEPTH, contents
// first; FTW_PHYS keeps it from following links out of the tree.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

// Full path of a program found through PATH, "" when there is none.
std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr && path[0] != '\0' ? path : "/usr/bin:/bin";
  size_t start = 0;
  // With "/usr/bin:/bin" the first piece ends at 8, the second runs from 9 to 13, and start
  // becomes 14, past the size of 13, which ends the loop.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    // An empty entry, which a shell would take as the current directory, is skipped.
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

}  // namespace

PrivateCupsd::PrivateCupsd(const std::string& ppd) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") +
                        "/nvkit-cupsd-XXXXXX";
  // mkdtemp writes the final name into pattern itself. On failure dir_ stays empty, which makes
  // Stop() and the destructor do nothing.
  if (mkdtemp(pattern.data()) == nullptr) {
    error_ = "mkdtemp " + pattern + ": " + std::strerror(errno);
    return;
  }
  dir_ = pattern;
  std::string out;
  // dir_ is already set here, so after a failed start the destructor still runs the script's stop
  // and removes the directory.
  if (!RunScript("start", ppd, &out)) return;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  if (out.rfind("localhost:", 0) != 0) {
    error_ = "private-cupsd.sh start printed no server address but \"" + out + "\"";
    Stop();
    return;
  }
  server_ = out;
  started_ = true;
}

PrivateCupsd::~PrivateCupsd() {
  if (dir_.empty()) return;
  // Not tied to started_, so that whatever a failed start left running is stopped as well, and
  // before its files go.
  Stop();
  // Everything in it was made by root or by the server's helpers.
  if (nftw(dir_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS) != 0) {
    std::cerr << "PrivateCupsd: cannot remove " << dir_ << ": " << std::strerror(errno) << "\n";
  }
}

bool PrivateCupsd::RunScript(const char* command, const std::string& extra, std::string* out) {
  std::vector<std::string> argv = {"bash", PRIVATE_CUPSD_SCRIPT, command, dir_};
  // An empty extra is left out altogether, so stop and restart get just the command and the
  // directory.
  if (!extra.empty()) argv.push_back(extra);
  RunResult result;
  try {
    // RunProgram throws when it cannot create the child; a script that runs and fails shows up as
    // a non-zero status instead.
    result = RunProgram("/bin/bash", argv);
  } catch (const std::exception& e) {
    error_ = std::string("private-cupsd.sh ") + command + ": " + e.what();
    return false;
  }
  if (result.status != 0) {
    error_ = std::string("private-cupsd.sh ") + command + " exited with status " +
             std::to_string(result.status) + ":\n" + result.err + LogTail();
    return false;
  }
  if (out != nullptr) *out = result.out;
  return true;
}

std::string PrivateCupsd::StopCommand() const {
  // The single quotes keep a path with blanks in one piece when the shell reads the command.
  return std::string("bash '") + PRIVATE_CUPSD_SCRIPT + "' stop '" + dir_ + "'";
}

int PrivateCupsd::QueueChangeRequests() const {
  // Reads the whole log anew each time; a log that does not exist yet counts as 0.
  auto count = [this] {
    std::ifstream in(dir_ + "/logs/access_log");
    int changes = 0;
    for (std::string line; std::getline(in, line);) {
      if (line.find("CUPS-Add-Modify-Printer") != std::string::npos) ++changes;
    }
    return changes;
  };
  // The server writes a request's line after it has answered, so a count
  // taken right after a change may miss it: a request of the test's own
  // between two counts lets the log catch up, and the count stands once two
  // agree.
  int changes = count();
  // Counts of 3, 4 and 4 return 4 in the second round. The request in between is a plain GET,
  // which adds no line that is counted. After 20 rounds without agreement the latest count is
  // returned.
  for (int round = 0; round < 20; ++round) {
    FetchPpd("labels");
    const int again = count();
    if (again == changes) return changes;
    changes = again;
  }
  return changes;
}

std::string PrivateCupsd::ServerLog() const {
  std::ifstream in(dir_ + "/log");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int PrivateCupsd::SlowBackendRuns() const {
  // Each line stands for one run; before the first one the file may be absent, which gives 0.
  std::ifstream in(dir_ + "/logs/slow-backend.log");
  int count = 0;
  for (std::string line; std::getline(in, line);) ++count;
  return count;
}

bool PrivateCupsd::RunClient(const std::string& tool, const std::vector<std::string>& args,
                             std::string* out) const {
  std::string path = FindProgram(tool);
  // lpadmin often lives in /usr/sbin, which an ordinary user's PATH may lack.
  if (path.empty() && access(("/usr/sbin/" + tool).c_str(), X_OK) == 0) path = "/usr/sbin/" + tool;
  if (path.empty()) {
    std::cerr << "PrivateCupsd: " << tool << " not found in PATH\n";
    return false;
  }
  std::vector<std::string> argv = {tool};
  argv.insert(argv.end(), args.begin(), args.end());
  RunResult result =
      RunProgram(path, argv, {{"CUPS_SERVER", server_}, {"HOME", dir_}, {"LC_ALL", "C"}});
  // On failure out is left as it was, so callers must look at the result or start with an empty
  // string.
  if (result.status != 0) {
    std::cerr << "PrivateCupsd: " << tool << " exited with status " << result.status << ": "
              << result.err;
    return false;
  }
  if (out != nullptr) *out = result.out;
  return true;
}

bool PrivateCupsd::AddSlowQueue(const std::string& queue, const std::string& ppd) {
  // The -E has to follow -p: there it enables the queue and lets it accept jobs, while ahead of it
  // lpadmin takes it as a request for encryption.
  if (!RunClient("lpadmin", {"-p", queue, "-E", "-v", "slow:/", "-P", ppd}, nullptr)) {
    error_ = "lpadmin could not make the queue " + queue + "\n" + LogTail();
    return false;
  }
  return true;
}

bool PrivateCupsd::StartSlowJob(const std::string& queue, int seconds) {
  const std::string file = dir_ + "/job.txt";
  std::ofstream job(file);
  // The flush brings a write error to light here and puts the text in the file before lp reads it.
  if (!(job << "a job that takes its time\n" << std::flush)) {
    error_ = "cannot write " + file;
    return false;
  }
  // Taken before lp runs, since a backend that starts at once would otherwise already be in the
  // count and the loop would wait in vain.
  const int runs = SlowBackendRuns();
  if (!RunClient("lp", {"-d", queue, "-o", "raw", file}, nullptr)) {
    error_ = "lp could not send a job to " + queue + "\n" + LogTail();
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (SlowBackendRuns() == runs) {
    if (std::chrono::steady_clock::now() >= deadline) {
      error_ = "the job on " + queue + " did not start within " + std::to_string(seconds) +
               " s\n" + LogTail();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

bool PrivateCupsd::WaitUntilJobsDone(const std::string& queue, int seconds) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    std::string jobs;
    // No output means no unfinished job. A failed lpstat proves nothing, so it is tried again
    // until the deadline; even with 0 seconds the queue is checked once.
    if (RunClient("lpstat", {"-o", queue}, &jobs) && jobs.empty()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

std::string PrivateCupsd::LogTail() const {
  std::ifstream in(dir_ + "/log");
  if (!in) return "(no server log at " + dir_ + "/log)\n";
  std::deque<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    lines.push_back(line);
    // Keeps the last 20 lines in memory: of 25 lines, 6 to 25 remain.
    if (lines.size() > 20) lines.pop_front();
  }
  std::string tail = "last lines of " + dir_ + "/log:\n";
  for (const std::string& kept : lines) tail += kept + "\n";
  return tail;
}

bool PrivateCupsd::Restart() {
  // server_ is not read again, so this relies on the script keeping the port.
  started_ = RunScript("restart", "", nullptr);
  return started_;
}

void PrivateCupsd::Stop() {
  if (dir_.empty()) return;
  if (!RunScript("stop", "", nullptr)) std::cerr << "PrivateCupsd: " << error_;
  started_ = false;
}

bool PrivateCupsd::Admin(const std::vector<std::string>& args) {
  std::string out;
  if (!RunClient("lpadmin", args, &out)) {
    error_ = "lpadmin failed\n" + out + LogTail();
    return false;
  }
  return true;
}

std::string PrivateCupsd::QueueDefaults(const std::string& queue) const {
  std::string out;
  RunClient("lpoptions", {"-p", queue}, &out);
  return out;
}

std::string PrivateCupsd::FetchPpd(const std::string& queue) const {
  // "localhost:8631" splits at 9 into the host and port 8631; an empty server_ has no colon and
  // gives "".
  size_t colon = server_.rfind(':');
  if (colon == std::string::npos) return "";
  std::string host = server_.substr(0, colon);
  int port = std::atoi(server_.c_str() + colon + 1);
  http_t* http = httpConnect2(host.c_str(), port, nullptr, AF_INET, HTTP_ENCRYPTION_IF_REQUESTED,
                              1, 5000, nullptr);
  if (http == nullptr) {
    std::cerr << "FetchPpd: cannot connect to " << server_ << ": " << cupsLastErrorString() << "\n";
    return "";
  }
  std::string ppd;
  // cupsGetFd writes to a descriptor, and a memory file spares a temporary one. The download
  // leaves the offset at the end, hence the lseek before reading.
  int fd = memfd_create("ppd", MFD_CLOEXEC);
  if (fd < 0) {
    std::cerr << "FetchPpd: memfd_create: " << std::strerror(errno) << "\n";
    httpClose(http);
    return "";
  }
  std::string resource = "/printers/" + queue + ".ppd";
  http_status_t status = cupsGetFd(http, resource.c_str(), fd);
  httpClose(http);
  if (status != HTTP_STATUS_OK) {
    std::cerr << "FetchPpd: GET " << resource << " from " << server_ << ": HTTP status " << status
              << "\n";
  } else if (lseek(fd, 0, SEEK_SET) != 0) {
    std::cerr << "FetchPpd: lseek: " << std::strerror(errno) << "\n";
  } else {
    char buffer[4096];
    ssize_t count;
    while ((count = read(fd, buffer, sizeof buffer)) > 0) {
      ppd.append(buffer, static_cast<size_t>(count));
    }
    if (count < 0) {
      std::cerr << "FetchPpd: read: " << std::strerror(errno) << "\n";
      // A PPD cut short must not pass for a whole one.
      ppd.clear();
    }
  }
  if (close(fd) != 0) std::cerr << "FetchPpd: close: " << std::strerror(errno) << "\n";
  return ppd;
}

std::string PrivateCupsd::Options(const std::string& queue) const {
  std::string lpoptions = FindProgram("lpoptions");
  if (lpoptions.empty()) {
    std::cerr << "Options: lpoptions not found in PATH\n";
    return "";
  }
  // HOME points at the server's directory so that no one's saved option
  // choices mix in.
  RunResult result = RunProgram(lpoptions, {"lpoptions", "-p", queue, "-l"},
                                {{"CUPS_SERVER", server_}, {"HOME", dir_}, {"LC_ALL", "C"}});
  // Unlike RunClient, a non-zero status is only reported and the output is still returned.
  if (result.status != 0) {
    std::cerr << "Options: lpoptions exited with status " << result.status << ": " << result.err;
  }
  return result.out;
}
