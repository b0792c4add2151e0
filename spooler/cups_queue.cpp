#include "cups_queue.h"

#include "ppd_page_sizes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <sys/time.h>
#include <sys/socket.h>
#include <cstdio>
#include <csignal>
#include <cstring>
#include <iterator>
#include <vector>

#include "cups_api.h"
#include "numbers.h"
#include "queue_request.h"

namespace {

// A file that lives only in memory: the private copy of a PPD never
// touches a disk or a shared temporary directory.
class MemoryFile {
 public:
  MemoryFile()
      : fd_(memfd_create("nvsizetoolcups-ppd", MFD_CLOEXEC | MFD_ALLOW_SEALING)),
        error_(fd_ < 0 ? errno : 0) {}
  ~MemoryFile() {
    if (fd_ >= 0) close(fd_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  int fd() const { return fd_; }
  // The system's reason for the last failure.
  int error() const { return error_; }

  bool Write(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
      ssize_t n = write(fd_, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Fail(errno);
      if (n == 0) return Fail(EIO);
      done += static_cast<size_t>(n);
    }
    return lseek(fd_, 0, SEEK_SET) == 0 || Fail(errno);
  }

  // Lets whatever writes to the file write at most limit bytes: the file
  // is made that long (holes take no memory) and sealed against growing.
  bool Bound(size_t limit) {
    if (ftruncate(fd_, static_cast<off_t>(limit)) != 0) return Fail(errno);
    return fcntl(fd_, F_ADD_SEALS, F_SEAL_GROW | F_SEAL_SHRINK) == 0 || Fail(errno);
  }

  // How many bytes were written from the start (the file's offset).
  bool Written(size_t& written) {
    const off_t at = lseek(fd_, 0, SEEK_CUR);
    if (at < 0) return Fail(errno);
    written = static_cast<size_t>(at);
    return true;
  }

  // The first length bytes (all of them when length is npos).
  bool Read(std::string& text, size_t length = std::string::npos) {
    text.clear();
    if (lseek(fd_, 0, SEEK_SET) != 0) return Fail(errno);
    char buffer[8192];
    while (text.size() < length) {
      ssize_t n = read(fd_, buffer, std::min(sizeof buffer, length - text.size()));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Fail(errno);
      if (n == 0) return true;
      text.append(buffer, static_cast<size_t>(n));
    }
    return true;
  }

 private:
  bool Fail(int error) {
    error_ = error;
    return false;
  }
  int fd_;
  int error_;
};

bool IsDenied(ipp_status_t status) {
  return status == IPP_STATUS_ERROR_NOT_AUTHORIZED || status == IPP_STATUS_ERROR_FORBIDDEN ||
         status == IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED;
}

// libcups' words for the last failure. For a failure of the connection it
// gives the text of errno, which may be left at "no error": then the IPP
// status's name says more.
std::string LastError(const CupsApi& cups) {
  const char* text = cups.cupsLastErrorString();
  if (text == nullptr || *text == '\0' || std::strcmp(text, std::strerror(0)) == 0) {
    return cups.ippErrorString(cups.cupsLastError());
  }
  return text;
}

std::string ServerName(const CupsApi& cups) {
  const char* server = cups.cupsServer();
  if (server[0] == '/') return server;
  return std::string(server) + ":" + std::to_string(cups.ippPort());
}

// A server on this machine that does not answer is not running; one
// elsewhere may only be out of reach.
bool OnThisMachine(const char* server) {
  if (server[0] == '/') return true;
  for (const char* local : {"localhost", "127.0.0.1", "::1", "[::1]"}) {
    if (std::strcmp(server, local) == 0) return true;
  }
  return false;
}

std::string PercentEncoded(const std::string& text) {
  std::string encoded;
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
        (byte >= '0' && byte <= '9') || std::strchr("-._~", c) != nullptr) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += HexDigit(byte >> 4);
      encoded += HexDigit(byte);
    }
  }
  return encoded;
}

// The whole deadline of the request in flight: once it passes, the
// connection is shut down (again each second, should libcups connect anew),
// so that a server that answers a byte at a time cannot keep a run going.
volatile sig_atomic_t g_deadline_passed = 0;
volatile int g_deadline_socket = -1;

void OnDeadline(int) {
  g_deadline_passed = 1;
  if (g_deadline_socket >= 0) shutdown(g_deadline_socket, SHUT_RDWR);
}

}  // namespace

CupsQueue::RequestDeadline::RequestDeadline(CupsQueue& queue) : queue_(queue) {
  g_deadline_passed = 0;
  g_deadline_socket = queue.cups_->httpGetFd(queue.http_);
  struct sigaction on = {};
  on.sa_handler = OnDeadline;
  const itimerval after = {{1, 0}, {AnswerSeconds(), 0}};
  armed_ = sigemptyset(&on.sa_mask) == 0 && sigaction(SIGALRM, &on, &previous_) == 0;
  // Without the timer, libcups' own bound on each wait still holds.
  if (armed_ && setitimer(ITIMER_REAL, &after, nullptr) != 0) {
    armed_ = sigaction(SIGALRM, &previous_, nullptr) != 0;
  }
}

CupsQueue::RequestDeadline::~RequestDeadline() {
  if (armed_) {
    const itimerval off = {{0, 0}, {0, 0}};
    // Neither fails with these arguments; a handler left behind would only
    // shut a socket no request uses.
    if (setitimer(ITIMER_REAL, &off, nullptr) != 0 || sigaction(SIGALRM, &previous_, nullptr) != 0) {
      std::fprintf(stderr, "nvsizetoolcups: cannot stop the request timer: %s\n",
                   std::strerror(errno));
    }
  }
  g_deadline_socket = -1;
  if (g_deadline_passed != 0) queue_.timed_out_ = true;
}

bool CupsQueue::overdue() const { return timed_out_ || g_deadline_passed != 0; }

bool IsQueueName(const std::string& name) {
  if (name.empty() || name.size() > 127) return false;
  for (char c : name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte == 0x7F || std::strchr("/\\?'\"#", c) != nullptr) return false;
  }
  return true;
}

int CupsQueue::AnswerSeconds() {
  return SecondsWithin(std::getenv("NV_REQUEST_SECONDS"), kAnswerSeconds);
}

CupsQueue::CupsQueue(const std::string& name) : name_(name) {}

CupsQueue::~CupsQueue() {
  if (http_ != nullptr) cups_->httpClose(http_);
}

Status CupsQueue::Failed(const std::string& reason) const {
  if (overdue()) {
    return Status::Failed(kQueueFailed, "the CUPS server " + server_ + " did not answer within " +
                                      std::to_string(AnswerSeconds()) + " s");
  }
  return Status::Failed(kQueueFailed, reason);
}

// Called by libcups when an answer is overdue: give up on it.
int CupsQueue::OnTimeout(http_t*, void* queue) {
  static_cast<CupsQueue*>(queue)->timed_out_ = true;
  return 0;
}

Status CupsQueue::Open() {
  if (!IsQueueName(name_)) return Status::NotFound(kUnknownQueue, "not a queue name CUPS allows");
  std::string error;
  cups_ = LoadCupsApi(error);
  if (cups_ == nullptr) return Failed(error);
  server_ = ServerName(*cups_);
  // libcups gives no reliable reason for a failed connection (it says "Host
  // is down" for a refused one): name the server only.
  http_ = cups_->httpConnect2(cups_->cupsServer(), cups_->ippPort(), nullptr, AF_UNSPEC,
                              cups_->cupsEncryption(), 1, AnswerSeconds() * 1000, nullptr);
  if (http_ == nullptr) {
    if (OnThisMachine(cups_->cupsServer())) {
      return Failed("the CUPS server is not running (no answer on " + server_ + ")");
    }
    return Failed("cannot reach the CUPS server " + server_);
  }
  cups_->httpSetTimeout(http_, AnswerSeconds(), OnTimeout, this);
  char uri[1024];
  if (cups_->httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                              "/printers/%s", name_.c_str()) != HTTP_URI_STATUS_OK) {
    return Status::NotFound(kUnknownQueue, "not a queue name CUPS allows");
  }
  uri_ = uri;

  // The queue's own defaults come with the same answer: a change that
  // needs them then makes one request fewer.
  static const char* const kAttributes[] = {"printer-name", "printer-uuid", kServerDefaults[0],
                                            kServerDefaults[1]};
  ipp_t* request = cups_->ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  cups_->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  cups_->ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                       std::size(kAttributes), nullptr, kAttributes);
  const RequestDeadline deadline(*this);
  ipp_t* answer = cups_->cupsDoRequest(http_, request, "/");
  const bool answered = answer != nullptr;
  ipp_attribute_t* uuid = cups_->ippFindAttribute(answer, "printer-uuid", IPP_TAG_URI);
  const char* uuid_text = uuid != nullptr ? cups_->ippGetString(uuid, 0, nullptr) : nullptr;
  if (uuid_text != nullptr) uuid_ = uuid_text;
  const ipp_status_t status = cups_->cupsLastError();
  if (status <= IPP_STATUS_OK_CONFLICTING) {
    OwnDefaultsOf(answer, defaults_at_open_);
  }
  cups_->ippDelete(answer);
  if (overdue()) return Failed("");
  if (status == IPP_STATUS_ERROR_NOT_FOUND) {
    return Status::NotFound(kUnknownQueue,
                            "the CUPS server " + server_ + " has no such queue" + QueuesThere());
  }
  if (IsDenied(status)) return Failed("not authorised to read the queue: " + LastError(*cups_));
  if (status > IPP_STATUS_OK_CONFLICTING) {
    if (!answered) return Failed(Lost());
    return Failed("the CUPS server " + server_ + " did not answer: " + LastError(*cups_));
  }
  return Status::Ok();
}

// The queues the server has, when few enough to name: a misspelled name
// is then easy to see.
std::string CupsQueue::QueuesThere() {
  static const char* const kName = "printer-name";
  ipp_t* request = cups_->ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
  cups_->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                      kName);
  const RequestDeadline deadline(*this);
  ipp_t* answer = cups_->cupsDoRequest(http_, request, "/");
  std::vector<std::string> names;
  for (ipp_attribute_t* name = cups_->ippFindAttribute(answer, kName, IPP_TAG_NAME);
       name != nullptr; name = cups_->ippFindNextAttribute(answer, kName, IPP_TAG_NAME)) {
    const char* text = cups_->ippGetString(name, 0, nullptr);
    if (text != nullptr) names.push_back(Printable(text));
  }
  const bool answered = cups_->cupsLastError() <= IPP_STATUS_OK_CONFLICTING ||
                        cups_->cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
  cups_->ippDelete(answer);
  if (!answered || overdue() || names.size() > kQueuesNamed) return "";
  if (names.empty()) return " (it has no queues)";
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + ("'" + name + "'");
  return " (it has " + list + ")";
}

std::string CupsQueue::lock_key() const {
  return !uuid_.empty() ? uuid_ : server_ + '\n' + name_;
}

Status CupsQueue::FetchPpd(std::string& ppd) {
  MemoryFile copy;
  // A server that sends more than any PPD holds fills no memory: the copy
  // takes kMostPpdBytes, and what goes past them is refused.
  if (copy.fd() < 0 || !copy.Bound(kMostPpdBytes)) {
    return Failed(std::string("cannot hold the PPD: ") + std::strerror(copy.error()));
  }
  const RequestDeadline deadline(*this);
  const http_status_t status =
      cups_->cupsGetFd(http_, ("/printers/" + PercentEncoded(name_) + ".ppd").c_str(), copy.fd());
  if (overdue()) return Failed("");
  if (status == HTTP_STATUS_NOT_FOUND) {
    // A queue deleted since it was opened has no PPD either; it is said so.
    if (Gone()) {
      return Status::NotFound(kUnknownQueue,
                              "the CUPS server " + server_ + " no longer has the queue");
    }
    return Status::NotFound(kNoPpd, "the queue has no PPD (a driverless queue?)");
  }
  if (status == HTTP_STATUS_UNAUTHORIZED || status == HTTP_STATUS_FORBIDDEN) {
    return Failed("not authorised to read the queue's PPD");
  }
  if (status == HTTP_STATUS_ERROR) return Failed("cannot fetch the queue's PPD: " + Lost());
  if (status != HTTP_STATUS_OK) {
    return Failed(std::string("cannot fetch the queue's PPD: ") + cups_->httpStatus(status));
  }
  size_t written = 0;
  if (!copy.Written(written) || !copy.Read(ppd, written)) {
    return Failed(std::string("cannot read the queue's PPD: ") + std::strerror(copy.error()));
  }
  if (written >= kMostPpdBytes) {
    return Failed("the queue's PPD is larger than " + std::to_string(kMostPpdBytes >> 20) +
                  " MB; nothing was changed");
  }
  if (ppd.compare(0, 10, "*PPD-Adobe") != 0) return Failed("the queue's PPD is not a PPD file");
  return Status::Ok();
}

Status CupsQueue::PutPpd(const std::string& ppd) {
  MemoryFile copy;
  if (copy.fd() < 0 || !copy.Write(ppd)) {
    return Failed(std::string("cannot hold the PPD: ") + std::strerror(copy.error()));
  }
  const RequestDeadline deadline(*this);
  ipp_t* answer = cups_->cupsDoIORequest(http_, NewChangeRequest(), "/admin/", copy.fd(), -1);
  const bool answered = answer != nullptr;
  cups_->ippDelete(answer);
  return ChangeOutcome("the PPD cannot be put back: ", answered);
}

ipp_t* CupsQueue::AttributeRequest(const char* attribute) const {
  ipp_t* request = cups_->ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  cups_->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                      uri_.c_str());
  cups_->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                      attribute);
  return request;
}

Status CupsQueue::IsPrinting(bool& printing) {
  ipp_t* request = AttributeRequest("printer-state");
  const RequestDeadline deadline(*this);
  ipp_t* answer = cups_->cupsDoRequest(http_, request, "/");
  if (overdue() || cups_->cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
    cups_->ippDelete(answer);
    return Failed("cannot read the queue's state: " + Why(answer != nullptr));
  }
  ipp_attribute_t* state = cups_->ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM);
  const bool known = state != nullptr;
  printing = known && cups_->ippGetInteger(state, 0) == IPP_PSTATE_PROCESSING;
  cups_->ippDelete(answer);
  if (!known) return Failed("the CUPS server " + server_ + " did not say the queue's state");
  return Status::Ok();
}

Status CupsQueue::MoveDefaultsNaming(const std::set<std::string>& keywords,
                                     const std::vector<NamedSize>& sizes,
                                     const std::string& successor) {
  std::map<std::string, std::string> own;
  Status status = ReadOwnDefaults(own);
  if (!status.ok()) return status;
  std::map<std::string, std::optional<std::string>> changes;
  for (const auto& [name, value] : own) {
    if (!SelectsAnyOf(value, sizes, keywords)) continue;
    changes[name] = successor.empty() ? std::nullopt : std::optional<std::string>(successor);
  }
  return SetOwnDefaults(changes);
}

Status CupsQueue::ReadOwnDefaults(std::map<std::string, std::string>& defaults) {
  defaults.clear();
  ipp_t* request = cups_->ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  cups_->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                      uri_.c_str());
  cups_->ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                       std::size(kServerDefaults), nullptr, kServerDefaults);
  const RequestDeadline deadline(*this);
  ipp_t* answer = cups_->cupsDoRequest(http_, request, "/");
  if (overdue() || cups_->cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
    cups_->ippDelete(answer);
    return Failed("cannot read the queue's default options: " + Why(answer != nullptr));
  }
  OwnDefaultsOf(answer, defaults);
  cups_->ippDelete(answer);
  return Status::Ok();
}

void CupsQueue::OwnDefaultsOf(ipp_t* answer, std::map<std::string, std::string>& defaults) const {
  defaults.clear();
  // The media-default the server takes from the PPD comes last, after the
  // queue's own; no other option has a PPD counterpart in the answer.
  std::vector<std::string> media;
  for (ipp_attribute_t* a = cups_->ippFindAttribute(answer, kServerDefaults[0], IPP_TAG_ZERO);
       a != nullptr; a = cups_->ippFindNextAttribute(answer, kServerDefaults[0], IPP_TAG_ZERO)) {
    const char* value = cups_->ippGetString(a, 0, nullptr);
    media.push_back(value != nullptr ? value : "");
  }
  if (media.size() >= 2 && !media.front().empty()) defaults[kServerDefaults[0]] = media.front();
  ipp_attribute_t* page_size = cups_->ippFindAttribute(answer, kServerDefaults[1], IPP_TAG_ZERO);
  const char* value = page_size != nullptr ? cups_->ippGetString(page_size, 0, nullptr) : nullptr;
  if (value != nullptr && *value != '\0') defaults[kServerDefaults[1]] = value;
}

Status CupsQueue::SetOwnDefaults(
    const std::map<std::string, std::optional<std::string>>& changes) {
  if (changes.empty()) return Status::Ok();
  ipp_t* change = NewChangeRequest();
  for (const auto& [attribute, value] : changes) {
    if (!value) {
      cups_->ippAddOutOfBand(change, IPP_TAG_PRINTER, IPP_TAG_DELETEATTR, attribute.c_str());
    } else {
      // As lpadmin sends them: media as a keyword, other options as names.
      const ipp_tag_t tag = attribute == "media-default" ? IPP_TAG_KEYWORD : IPP_TAG_NAME;
      cups_->ippAddString(change, IPP_TAG_PRINTER, tag, attribute.c_str(), nullptr,
                          value->c_str());
    }
  }
  const RequestDeadline deadline(*this);
  ipp_t* answer = cups_->cupsDoRequest(http_, change, "/admin/");
  const bool answered = answer != nullptr;
  cups_->ippDelete(answer);
  return ChangeOutcome("cannot change the queue's default options: ", answered);
}

ipp_t* CupsQueue::NewChangeRequest() const {
  ipp_t* request = cups_->ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
  cups_->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                      uri_.c_str());
  cups_->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                      cups_->cupsUser());
  return request;
}

Status CupsQueue::ChangeOutcome(const std::string& failure, bool answered) const {
  const ipp_status_t status = cups_->cupsLastError();
  if (IsDenied(status)) return Failed("not authorised to change the queue: " + LastError(*cups_));
  // Without an answer the server may have taken the change all the same.
  if (overdue() || !answered) {
    return Status::Failed(kOutcomeUnknown, Failed(failure + Why(answered)).text());
  }
  if (status > IPP_STATUS_OK_CONFLICTING) return Failed(failure + Why(answered));
  return Status::Ok();
}

bool CupsQueue::Gone() {
  ipp_t* request = AttributeRequest("printer-name");
  const RequestDeadline deadline(*this);
  cups_->ippDelete(cups_->cupsDoRequest(http_, request, "/"));
  return cups_->cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
}

// libcups takes a connection that broke or was closed for an internal
// error and gives errno's text for it, which by then may say anything
// ("Success"): without an answer, what became of the connection is said.
std::string CupsQueue::Why(bool answered) const {
  const ipp_status_t status = cups_->cupsLastError();
  if (!answered &&
      (status == IPP_STATUS_ERROR_INTERNAL || status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)) {
    return Lost();
  }
  return LastError(*cups_);
}

std::string CupsQueue::Lost() const {
  const int error = cups_->httpError(http_);
  if (error != 0) {
    return "the connection to the CUPS server " + server_ + " failed: " + std::strerror(error);
  }
  return "the CUPS server " + server_ + " closed the connection";
}
