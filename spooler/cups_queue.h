// A print queue on the CUPS server that libcups picks (CUPS_SERVER,
// client.conf, the local socket): its PPD fetched and handed back the way an
// administrator's "lpadmin -p QUEUE -P FILE" does, so that cupsd stays the
// owner of its files.
#ifndef CUPS_QUEUE_H
#define CUPS_QUEUE_H

#include <chrono>
#include <csignal>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "media_names.h"
#include "status.h"

typedef struct _http_s http_t;
typedef struct _ipp_s ipp_t;
struct CupsApi;

// The codes of the spooler side's failures; the status's text is the
// reason, worded for the user.
enum QueueFailure {
  kQueueFailed = 1,
  kUnknownQueue,  // not found: the server has no such queue
  kNoPpd,         // not found: the queue has no PPD
  kChangeCalledOff,  // the go-ahead did not come: nothing was changed
  kOutcomeUnknown,   // failed once a change was sent: the queue may hold it
};

class CupsQueue {
 public:
  // How long one request may wait for the server's answer: kAnswerSeconds,
  // or fewer whole seconds that NV_REQUEST_SECONDS gives (digits only; for
  // tests, which need not wait out the whole bound).
  static constexpr int kAnswerSeconds = 30;
  static int AnswerSeconds();
  // No PPD comes near this size; a server that sends more is refused.
  static constexpr size_t kMostPpdBytes = 16u << 20;

  explicit CupsQueue(const std::string& name);
  ~CupsQueue();
  CupsQueue(const CupsQueue&) = delete;
  CupsQueue& operator=(const CupsQueue&) = delete;

  // Loads the CUPS client library, connects to the server and checks that
  // it knows the queue (kUnknownQueue when it does not). The other calls
  // need a successful Open.
  Status Open();
  // The queue's PPD as the server hands it out (kNoPpd when it has none).
  Status FetchPpd(std::string& ppd);
  // Gives the queue this PPD (CUPS-Add-Modify-Printer carrying the file).
  Status PutPpd(const std::string& ppd);
  // Whether the queue is printing a job now (its printer-state is
  // processing): cupsd restarts that job when the PPD is replaced.
  Status IsPrinting(bool& printing);
  // Drops the queue's server-side media-default and PageSize-default when
  // they select one of the keywords' page sizes (SelectsAnyOf over sizes,
  // the page sizes of the PPD before the keywords went), as "lpadmin -p Q
  // -R media-default" does; with a successor they name it instead, as
  // "lpadmin -p Q -o media-default=K" would set them.
  Status MoveDefaultsNaming(const std::set<std::string>& keywords,
                            const std::vector<NamedSize>& sizes,
                            const std::string& successor = "");

  // The queue's own media-default and PageSize-default, by attribute; an
  // option the queue does not set is absent. For a queue with a PPD: the
  // server lists the queue's own media-default first and the one it takes
  // from the PPD's default size last, so one alone is the PPD's.
  Status ReadOwnDefaults(std::map<std::string, std::string>& defaults);
  // The same as Open read them, with no request of its own: as they are
  // now only while no other run of the kit can have changed them since.
  const std::map<std::string, std::string>& defaults_at_open() const { return defaults_at_open_; }
  // Sets each option to its value, or drops it for nullopt, in one
  // CUPS-Add-Modify-Printer request (none for no changes).
  Status SetOwnDefaults(const std::map<std::string, std::optional<std::string>>& changes);

  const std::string& name() const { return name_; }
  // The server as the user would name it: a socket path, or host:port.
  const std::string& server() const { return server_; }
  // What the queue's lock is named by: its printer-uuid, which is the same
  // however the server is reached (localhost:631, 127.0.0.1:631, [::1]:631
  // or the local socket); without one, server and queue name.
  std::string lock_key() const;

 private:
  Status Failed(const std::string& reason) const;
  // A CUPS-Add-Modify-Printer request for the queue, to be given what
  // changes.
  ipp_t* NewChangeRequest() const;
  // How the last request that changes the queue ended (answered: whether
  // an answer came at all); failure is the reason's start when it failed.
  Status ChangeOutcome(const std::string& failure, bool answered) const;
  // Why the last request failed, answered or not.
  std::string Why(bool answered) const;
  // What became of a connection that gave no answer.
  std::string Lost() const;
  // Whether the server says the queue is not there (any more).
  bool Gone();
  // A Get-Printer-Attributes request for the queue's attribute.
  ipp_t* AttributeRequest(const char* attribute) const;
  // The queue's own defaults in an answer that lists them.
  void OwnDefaultsOf(ipp_t* answer, std::map<std::string, std::string>& defaults) const;
  static int OnTimeout(http_t* http, void* queue);
  // Whether a request ran past its deadline or libcups' bound.
  bool overdue() const;
  // Bounds the request made while it lives to kAnswerSeconds from start to
  // the end of the answer, however slowly the answer comes.
  class RequestDeadline {
   public:
    explicit RequestDeadline(CupsQueue& queue);
    ~RequestDeadline();
    RequestDeadline(const RequestDeadline&) = delete;
    RequestDeadline& operator=(const RequestDeadline&) = delete;

   private:
    CupsQueue& queue_;
    struct sigaction previous_ = {};
    bool armed_ = false;
  };
  // " (it has 'a', 'b')" after "has no such queue", or "" when the server
  // has more than kQueuesNamed or does not say.
  std::string QueuesThere();
  static constexpr size_t kQueuesNamed = 8;

  std::string name_;
  std::string server_;
  std::string uri_;
  std::string uuid_;
  std::map<std::string, std::string> defaults_at_open_;
  const CupsApi* cups_ = nullptr;
  http_t* http_ = nullptr;
  bool timed_out_ = false;
};

// Whether CUPS could have a queue of this name: 1 to 127 bytes, none of them
// a blank, a control byte, "/", "\", "?", "'", '"' or "#".
bool IsQueueName(const std::string& name);

#endif
