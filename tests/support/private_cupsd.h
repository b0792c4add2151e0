// A print server of the test's own, in a fresh temporary directory and on a
// free loopback port, with the queue "labels"; the machine's own print
// system is not touched. Starting one needs root.
#ifndef TESTS_SUPPORT_PRIVATE_CUPSD_H
#define TESTS_SUPPORT_PRIVATE_CUPSD_H

#include <string>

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

  // The queue's PPD as the server hands it out, "" when it has none or the
  // server does not answer.
  std::string FetchPpd(const std::string& queue) const;
  // Standard output of `lpoptions -p queue -l` run against this server.
  std::string Options(const std::string& queue) const;
  // How many requests to change a queue (CUPS-Add-Modify-Printer) the
  // server has logged so far.
  int QueueChangeRequests() const;

 private:
  // Runs the control script with the arguments; false (and error_ set)
  // when it fails. Its standard output goes to out.
  bool RunScript(const char* command, const std::string& extra, std::string* out);
  std::string LogTail() const;

  std::string dir_;
  std::string server_;
  std::string error_;
  bool started_ = false;
};

#endif
