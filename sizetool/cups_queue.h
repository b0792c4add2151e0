// A print queue on the CUPS server that libcups picks (CUPS_SERVER,
// client.conf, the local socket): its PPD fetched and handed back the way an
// administrator's "lpadmin -p QUEUE -P FILE" does, so that cupsd stays the
// owner of its files.
#ifndef CUPS_QUEUE_H
#define CUPS_QUEUE_H

#include <string>

typedef struct _http_s http_t;

// Outcome of a call: ok, or why not, worded for the user.
struct QueueStatus {
  enum Code { kOk, kUnknownQueue, kFailed };
  Code code = kOk;
  std::string reason;
  bool ok() const { return code == kOk; }
};

class CupsQueue {
 public:
  explicit CupsQueue(const std::string& name);
  ~CupsQueue();
  CupsQueue(const CupsQueue&) = delete;
  CupsQueue& operator=(const CupsQueue&) = delete;

  // Connects to the server and checks that it knows the queue
  // (kUnknownQueue when it does not).
  QueueStatus Open();
  // The queue's PPD as the server hands it out.
  QueueStatus FetchPpd(std::string& ppd);
  // Gives the queue this PPD (CUPS-Add-Modify-Printer carrying the file).
  QueueStatus PutPpd(const std::string& ppd);

 private:
  QueueStatus Failed(const std::string& reason) const;
  std::string name_;
  std::string uri_;
  http_t* http_ = nullptr;
};

// Whether CUPS could have a queue of this name: 1 to 127 bytes, none of them
// a blank, a control byte, "/", "\", "?", "'", '"' or "#".
bool IsQueueName(const std::string& name);

#endif
