// A print server of the test's own, in a fresh temporary directory and on a
// free loopback port, with the queue "labels"; the machine's own print
// system is not touched. Starting one needs root. Besides the system's
// backends it has "slow", a printer that takes 4 s for each job and counts
// how often it was sent one.
#ifndef TESTS_SUPPORT_PRIVATE_CUPSD_H
#define TESTS_SUPPORT_PRIVATE_CUPSD_H

#include <string>
#include <vector>

class PrivateCupsd {
 public:
  // Starts a private server in a fresh temporary directory with the queue
  // "labels" made from ppd (absolute path).
  explicit PrivateCupsd(const std::string& ppd);
  // Stops the server by its pid and removes the directory.
  ~PrivateCupsd();
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;

  bool Started() const { return started_; }
  // Why the last start, restart or stop failed, with the server log's tail.
  const std::string& Error() const { return error_; }
  // "localhost:<port>", to give as CUPS_SERVER.
  const std::string& Server() const { return server_; }

  // Stops and starts the server again on the same port and server root;
  // the queues survive.
  bool Restart();
  void Stop();
  // A shell command that stops the server, for a program the test runs.
  std::string StopCommand() const;

  // Runs lpadmin with args against this server; false, with why in
  // Error(), when it fails.
  bool Admin(const std::vector<std::string>& args);
  // Standard output of `lpoptions -p queue`: the queue's own options,
  // "media=<size>" among them when the queue has a default size.
  std::string QueueDefaults(const std::string& queue) const;

  // The queue's PPD as the server hands it out, "" when it has none or the
  // server does not answer.
  std::string FetchPpd(const std::string& queue) const;
  // Standard output of `lpoptions -p queue -l` run against this server.
  std::string Options(const std::string& queue) const;
  // How many requests to change a queue (CUPS-Add-Modify-Printer) the
  // server has logged so far, once its log has caught up.
  int QueueChangeRequests() const;
  // The server's own log so far (its error log).
  std::string ServerLog() const;

  // Makes a queue whose printer is the slow backend, from ppd (absolute
  // path); false, with why in Error(), when lpadmin fails.
  bool AddSlowQueue(const std::string& queue, const std::string& ppd);
  // Sends a small raw job to a slow queue and returns once the backend
  // prints it, so the queue is busy for the next seconds; false, with why
  // in Error(), when the job is refused or does not start within seconds.
  bool StartSlowJob(const std::string& queue, int seconds);
  // Waits until the queue has no unfinished job; false after seconds.
  bool WaitUntilJobsDone(const std::string& queue, int seconds) const;
  // How many times the slow backend has been run, one job each.
  int SlowBackendRuns() const;

 private:
  // Runs the control script with the arguments; false (and error_ set)
  // when it fails. Its standard output goes to out.
  bool RunScript(const char* command, const std::string& extra, std::string* out);
  std::string LogTail() const;
  // Runs a client tool (lp, lpadmin, lpstat) against this server.
  bool RunClient(const std::string& tool, const std::vector<std::string>& args,
                 std::string* out) const;

  std::string dir_;
  std::string server_;
  std::string error_;
  bool started_ = false;
};

#endif
