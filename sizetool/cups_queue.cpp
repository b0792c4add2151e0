/*
 * Reads and replaces the PPD of one CUPS queue over a single server connection. Open must succeed
 * first: it checks the name, connects, builds the printer URI and asks whether the queue exists,
 * and the other calls use the connection and URI it stored. FetchPpd downloads the PPD into a
 * memory file and hands it out as a string; PutPpd takes the opposite way and sends the text with
 * an administrative request. Each returns a status whose text can be shown to the user.
 */
#include "cups_queue.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// A file that lives only in memory: the private copy of a PPD never
// touches a disk or a shared temporary directory.
class MemoryFile {
 public:
  // A failed creation leaves fd_ at -1, which users of the class test through fd(). MFD_CLOEXEC
  // keeps the descriptor out of programs this process starts.
  MemoryFile() : fd_(memfd_create("nvsizetoolcups-ppd", MFD_CLOEXEC)) {}
  ~MemoryFile() {
    if (fd_ >= 0) close(fd_);
  }
  // A copy would close the same descriptor a second time.
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  int fd() const { return fd_; }

  bool Write(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
      // One write may take only part of the text, so the loop goes on from done until everything
      // is in.
      ssize_t n = write(fd_, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    // Back to the start, so that whoever reads the descriptor next gets the text from its first
    // byte.
    return lseek(fd_, 0, SEEK_SET) == 0;
  }

  bool Read(std::string& text) {
    text.clear();
    // Whoever filled the file through the descriptor left the offset at its end, where a read
    // would return nothing.
    if (lseek(fd_, 0, SEEK_SET) != 0) return false;
    char buffer[8192];
    for (;;) {
      ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) return true;
      text.append(buffer, static_cast<size_t>(n));
    }
  }

 private:
  int fd_;
};

// Covers a refused user, a forbidden operation and a password prompt that was cancelled, so that
// callers can report all three as missing authorisation.
bool IsDenied(ipp_status_t status) {
  return status == IPP_STATUS_ERROR_NOT_AUTHORIZED || status == IPP_STATUS_ERROR_FORBIDDEN ||
         status == IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED;
}

std::string LastError() {
  const char* text = cupsLastErrorString();
  // Without a message from the server, the standard name of the status code is given instead.
  return text != nullptr && *text != '\0' ? text : ippErrorString(cupsLastError());
}

// The server as the user would name it: a socket path, or host and port.
std::string ServerName() {
  const char* server = cupsServer();
  if (server[0] == '/') return server;
  return std::string(server) + ":" + std::to_string(ippPort());
}

// Makes text fit for one URL path segment. Letters, digits and "-._~" stay; other bytes become %
// and two hex digits, so "+" (0x2B) turns into "%2B".
std::string PercentEncoded(const std::string& text) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string encoded;
  for (char c : text) {
    // The shift below needs an unsigned value: a negative char would give a negative index into
    // kDigits.
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
        (byte >= '0' && byte <= '9') || std::strchr("-._~", c) != nullptr) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kDigits[byte >> 4];
      encoded += kDigits[byte & 0xF];
    }
  }
  return encoded;
}

}  // namespace

bool IsQueueName(const std::string& name) {
  if (name.empty() || name.size() > 127) return false;
  for (char c : name) {
    // Compared as unsigned, the bytes of UTF-8 letters lie above the space and pass; as negative
    // chars they would count as control characters.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte == 0x7F || std::strchr("/\\?'\"#", c) != nullptr) return false;
  }
  return true;
}

CupsQueue::CupsQueue(const std::string& name) : name_(name) {}

CupsQueue::~CupsQueue() {
  // Also closes a connection whose Open failed at a later step.
  if (http_ != nullptr) httpClose(http_);
}

QueueStatus CupsQueue::Failed(const std::string& reason) const {
  return {QueueStatus::kFailed, reason};
}

QueueStatus CupsQueue::Open() {
  if (!IsQueueName(name_)) return {QueueStatus::kUnknownQueue, "not a queue name CUPS allows"};
  const std::string server = ServerName();
  // libcups gives no reliable reason for a failed connection (it says "Host
  // is down" for a refused one): name the server only.
  http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000,
                       nullptr);
  if (http_ == nullptr) {
    return Failed("cannot reach the CUPS server " + server);
  }
  char uri[1024];
  // The URI only names the queue, so "localhost" does for a remote server too; which server is
  // asked depends on the connection. Port 0 leaves the port out.
  if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                       "/printers/%s", name_.c_str()) != HTTP_URI_STATUS_OK) {
    return {QueueStatus::kUnknownQueue, "not a queue name CUPS allows"};
  }
  uri_ = uri;

  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  // One attribute is enough, as the answer serves only to show that the queue exists.
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "printer-name");
  // cupsDoRequest frees the request itself; the response is dropped because the outcome is read
  // from cupsLastError.
  ippDelete(cupsDoRequest(http_, request, "/"));
  const ipp_status_t status = cupsLastError();
  if (status == IPP_STATUS_ERROR_NOT_FOUND) {
    return {QueueStatus::kUnknownQueue,
            "the CUPS server " + server + " has no such queue"};
  }
  if (IsDenied(status)) return Failed("not authorised to read the queue: " + LastError());
  // Codes up to IPP_STATUS_OK_CONFLICTING are successes, including those that tell of ignored or
  // substituted attributes.
  if (status > IPP_STATUS_OK_CONFLICTING) {
    return Failed("the CUPS server " + server + " did not answer: " + LastError());
  }
  return {};
}

QueueStatus CupsQueue::FetchPpd(std::string& ppd) {
  MemoryFile copy;
  if (copy.fd() < 0) return Failed(std::string("cannot hold the PPD: ") + std::strerror(errno));
  const http_status_t status =
      cupsGetFd(http_, ("/printers/" + PercentEncoded(name_) + ".ppd").c_str(), copy.fd());
  if (status == HTTP_STATUS_NOT_FOUND) return Failed("the queue has no PPD (a driverless queue?)");
  if (status == HTTP_STATUS_UNAUTHORIZED || status == HTTP_STATUS_FORBIDDEN) {
    return Failed("not authorised to read the queue's PPD");
  }
  if (status != HTTP_STATUS_OK) {
    return Failed(std::string("cannot fetch the queue's PPD: ") + httpStatus(status));
  }
  if (!copy.Read(ppd)) {
    return Failed(std::string("cannot read the queue's PPD: ") + std::strerror(errno));
  }
  // Compares the first ten bytes, the length of "*PPD-Adobe"; an empty or shorter download fails
  // too.
  if (ppd.compare(0, 10, "*PPD-Adobe") != 0) return Failed("the queue's PPD is not a PPD file");
  return {};
}

QueueStatus CupsQueue::PutPpd(const std::string& ppd) {
  MemoryFile copy;
  if (copy.fd() < 0 || !copy.Write(ppd)) {
    return Failed(std::string("cannot hold the PPD: ") + std::strerror(errno));
  }
  // This operation changes an existing queue, and the file sent along with it becomes its PPD.
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri_.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  // The request carries the memory file as its data, and -1 means that no response data is saved.
  // The copy must live until this call returns.
  ippDelete(cupsDoIORequest(http_, request, "/admin/", copy.fd(), -1));
  const ipp_status_t status = cupsLastError();
  if (IsDenied(status)) return Failed("not authorised to change the queue: " + LastError());
  if (status > IPP_STATUS_OK_CONFLICTING) {
    return Failed("the PPD cannot be put back: " + LastError());
  }
  return {};
}
