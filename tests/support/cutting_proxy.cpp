/*
 * Listens on a loopback port and joins each accepted client to the print server through a
 * connection of its own. The constructor starts the accept thread only once the socket listens,
 * and that thread starts one relay thread per client. The relays share the cut text, the callback
 * and the counter, so at_cut_ runs on relay threads, possibly on several at once. Each loop polls
 * for at most 100 ms before it looks at done_ again, which lets the destructor join the threads.
 */
#include "cutting_proxy.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

CuttingProxy::CuttingProxy(const std::string& server, std::string cut,
                           std::function<Cut()> at_cut)
    : cut_(std::move(cut)), at_cut_(std::move(at_cut)) {
  const int target = std::stoi(server.substr(server.rfind(':') + 1));
  target_.sin_family = AF_INET;
  target_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  target_.sin_port = htons(static_cast<uint16_t>(target));
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = target_;
  // Port 0 lets the kernel pick a free port; getsockname reads back which one it was.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (listener_ < 0 ||
      bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      listen(listener_, 8) != 0) {
    // port_ stays 0, so Started() is false, and no thread runs.
    return;
  }
  port_ = ntohs(address.sin_port);
  accepting_ = std::thread([this] { Accept(); });
}

CuttingProxy::~CuttingProxy() {
  done_ = true;
  // Joined before the relays, because Accept() still adds to relays_ until it ends.
  if (accepting_.joinable()) accepting_.join();
  for (std::thread& relay : relays_) relay.join();
  if (listener_ >= 0) close(listener_);
}

void CuttingProxy::Accept() {
  while (!done_) {
    pollfd ready = {listener_, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    relays_.emplace_back([this, client] { Relay(client); });
  }
}

void CuttingProxy::Relay(int client) {
  const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (server < 0 ||
      connect(server, reinterpret_cast<const sockaddr*>(&target_), sizeof target_) != 0) {
    if (server >= 0) close(server);
    close(client);
    return;
  }
  std::string sent;  // the end of what the client sent, for the text to be found across reads
  bool losing_answer = false;
  char buffer[65536];
  bool open = true;
  while (open && !done_) {
    pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    if (poll(ends, 2, 100) <= 0) continue;
    for (int i = 0; i < 2 && open; ++i) {
      // A hang-up or error counts as readable too: read() then reports the end, where skipping it
      // would make poll() return at once forever.
      if ((ends[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t got = read(ends[i].fd, buffer, sizeof buffer);
      if (got <= 0) {
        open = false;
        break;
      }
      // The server's go-ahead for the request's body ("100 Continue")
      // passes; its answer to the request is lost with the connection.
      if (i == 1 && losing_answer &&
          std::string(buffer, static_cast<size_t>(got)).find(" 100 ") == std::string::npos) {
        open = false;
        break;
      }
      if (i == 0) {
        sent.append(buffer, static_cast<size_t>(got));
        if (sent.find(cut_) != std::string::npos) {
          ++cuts_;
          sent.clear();
          const Cut cut = at_cut_();
          // Leaves before the send below, so the read that completes the text never reaches the
          // server, though earlier reads have.
          if (cut == Cut::kConnection) {
            open = false;
            break;
          }
          losing_answer = losing_answer || cut == Cut::kAnswer;
        }
        // Keeps just enough for a text split across reads: for "abcd", a kept "xxab" still matches
        // once "cd" arrives.
        if (sent.size() > cut_.size()) sent.erase(0, sent.size() - cut_.size());
      }
      const int to = i == 0 ? server : client;
      for (ssize_t done = 0; open && done < got;) {
        // send() may take only part of the buffer, hence the loop; MSG_NOSIGNAL turns a closed
        // peer into an error instead of a SIGPIPE that would end the test.
        const ssize_t put = send(to, buffer + done, static_cast<size_t>(got - done), MSG_NOSIGNAL);
        if (put <= 0) open = false;
        done += put;
      }
    }
  }
  close(server);
  close(client);
}
