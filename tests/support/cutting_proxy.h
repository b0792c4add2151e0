// A proxy between a program and a print server that passes everything on
// until the program sends a given text, and then does what the test asks:
// closes the connection, as a server that goes away in the middle of a
// request would; passes the request on but loses the server's answer, as
// when the connection breaks after the server took it; or goes on.
#ifndef CUTTING_PROXY_H
#define CUTTING_PROXY_H

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class CuttingProxy {
 public:
  enum class Cut {
    kConnection,  // closed at once, the request not passed on
    kAnswer,      // the request passed on, the answer lost, then closed
    kNone,        // passed on
  };
  // server: "host:port" of the print server (on 127.0.0.1). at_cut is
  // called each time the text is seen and says what to do.
  CuttingProxy(const std::string& server, std::string cut,
               std::function<Cut()> at_cut = [] { return Cut::kConnection; });
  ~CuttingProxy();
  CuttingProxy(const CuttingProxy&) = delete;
  CuttingProxy& operator=(const CuttingProxy&) = delete;

  bool Started() const { return port_ != 0; }
  // "127.0.0.1:<port>", to give as CUPS_SERVER.
  std::string Server() const { return "127.0.0.1:" + std::to_string(port_); }
  // How many times the text was seen.
  int cuts() const { return cuts_; }

 private:
  void Accept();
  void Relay(int client);

  const std::string cut_;
  const std::function<Cut()> at_cut_;
  sockaddr_in target_{};
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> done_{false};
  std::atomic<int> cuts_{0};
  std::thread accepting_;
  std::vector<std::thread> relays_;
};

#endif
