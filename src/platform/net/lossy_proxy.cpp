/*
 * Relays UDP datagrams between loopback clients and a server on the same machine, dropping some at
 * random and delaying the rest. Start binds the listening socket and starts one thread; Loop gives
 * each new client its own socket towards the server, so that the server sees separate peers and
 * its replies can be traced back to the client. Datagrams of both directions wait in one queue
 * ordered by due time. Stop wakes the thread, joins it and closes what Start opened.
 */
#include "platform/net/lossy_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <queue>
#include <random>
#include <unordered_map>
#include <vector>

namespace carcity::net {
namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in Loopback(uint32_t host_order_ip, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(host_order_ip);
  a.sin_port = htons(port);
  return a;
}

bool IsLoopback(const sockaddr_in& a) {
  return (ntohl(a.sin_addr.s_addr) >> 24) == 127;
}

// The address sits above the 16 bits of the port, so two clients never share a key. Both stay in
// network order, which is enough for comparing.
uint64_t Key(const sockaddr_in& a) {
  return static_cast<uint64_t>(a.sin_addr.s_addr) << 16 | a.sin_port;
}

// A datagram waiting to be sent. std::greater turns the priority queue into one with the earliest
// due time on top; for equal times the lower order number goes first, which keeps arrival order.
struct Pending {
  Clock::time_point due;
  uint64_t order;
  int fd;
  sockaddr_in to;
  std::vector<uint8_t> bytes;
  bool operator>(const Pending& o) const { return due != o.due ? due > o.due : order > o.order; }
};

}  // namespace

LossyProxy::LossyProxy(LossyLinkOptions options) : options_(options) {}

LossyProxy::~LossyProxy() {
  Stop();
}

bool LossyProxy::Start(std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    if (listen_fd_ >= 0) close(listen_fd_);
    listen_fd_ = -1;
    return false;
  };
  if (options_.server_port == 0) return fail("no server port");
  listen_fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) return fail("cannot create a socket");
  sockaddr_in a = Loopback(INADDR_LOOPBACK, options_.listen_port);
  if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return fail("cannot bind");
  // With listen_port 0 the kernel picks the port, so the real one is read back into port_.
  socklen_t len = sizeof a;
  getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  int big = 4 << 20;
  setsockopt(listen_fd_, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
  wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  thread_ = std::thread([this] { Loop(); });
  return true;
}

void LossyProxy::Stop() {
  stop_ = true;
  if (wake_fd_ >= 0) {
    uint64_t one = 1;
    if (write(wake_fd_, &one, sizeof one) < 0) {
      // already signalled
    }
  }
  // The thread still uses both descriptors until it is joined, so they are closed only afterwards.
  // Setting them to -1 lets a repeated call, such as the destructor's, find nothing to close.
  if (thread_.joinable()) thread_.join();
  if (listen_fd_ >= 0) close(listen_fd_);
  if (wake_fd_ >= 0) close(wake_fd_);
  listen_fd_ = wake_fd_ = -1;
}

LossyProxy::Counts LossyProxy::counts() const {
  return {to_server_, to_client_, lost_to_server_, lost_to_client_};
}

void LossyProxy::Loop() {
  int ep = epoll_create1(EPOLL_CLOEXEC);
  auto watch = [&](int fd) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = fd;
    epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ev);
  };
  watch(listen_fd_);
  watch(wake_fd_);
  std::mt19937 rng(options_.seed);
  std::uniform_real_distribution<double> chance(0, 1);
  // A delay of 50 with a jitter of 20 draws from 30 to 70 ms; 10 with 30 draws from 0 to 40, as
  // the lower end is held at zero. Datagrams can overtake one another when their draws differ.
  int lo = static_cast<int>(options_.delay_ms) - static_cast<int>(options_.jitter_ms);
  std::uniform_int_distribution<int> delay(
      std::max(0, lo), static_cast<int>(options_.delay_ms + options_.jitter_ms));
  std::unordered_map<uint64_t, int> upstream;  // client address -> socket towards the server
  std::unordered_map<int, sockaddr_in> client_of;
  std::priority_queue<Pending, std::vector<Pending>, std::greater<>> queue;
  uint64_t order = 0;
  const sockaddr_in server = Loopback(INADDR_LOOPBACK, options_.server_port);
  std::vector<uint8_t> buf(65536);

  // Counts every datagram it is given, then loses it by chance or because the queue is full; both
  // count as lost. A loss of 0 drops none by chance, 1 drops all.
  auto enqueue = [&](int fd, const sockaddr_in& to, const uint8_t* data, std::size_t n,
                     bool to_server) {
    double loss = to_server ? options_.loss_to_server : options_.loss_to_client;
    (to_server ? to_server_ : to_client_)++;
    if (chance(rng) < loss || queue.size() >= options_.max_queued) {
      (to_server ? lost_to_server_ : lost_to_client_)++;
      return;
    }
    auto due = Clock::now() + std::chrono::milliseconds(delay(rng));
    queue.push(Pending{due, order++, fd, to, std::vector<uint8_t>(data, data + n)});
  };

  while (!stop_) {
    // Sleeps until the next datagram is due, but at most 50 ms. An overdue one gives a negative
    // wait, clamped to 0, since epoll_wait would take -1 as forever.
    int timeout = 50;
    if (!queue.empty()) {
      auto wait =
          std::chrono::duration_cast<std::chrono::milliseconds>(queue.top().due - Clock::now());
      timeout = static_cast<int>(std::clamp<int64_t>(wait.count(), 0, 50));
    }
    epoll_event ready[64];
    int n = epoll_wait(ep, ready, 64, timeout);
    for (int i = 0; i < n; ++i) {
      int fd = ready[i].data.fd;
      if (fd == wake_fd_) continue;
      // Reads until the non-blocking socket has nothing left, so a burst is queued in one pass.
      for (;;) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t got =
            recvfrom(fd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (got < 0) break;
        if (!IsLoopback(from)) continue;
        if (fd == listen_fd_) {
          auto it = upstream.find(Key(from));
          if (it == upstream.end()) {
            // Entries stay until the loop ends, so this limits the clients of a whole run;
            // datagrams from further ones are skipped without being counted.
            if (upstream.size() >= options_.max_clients) continue;
            int up = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (up < 0) continue;
            // 127.0.0.2 .. : a few clients per address, like separate players.
            uint32_t index = static_cast<uint32_t>(upstream.size()) /
                             static_cast<uint32_t>(std::max(1, options_.clients_per_address));
            uint32_t host = (127u << 24) | (2u + index);
            sockaddr_in local = Loopback(host, 0);
            if (bind(up, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
              close(up);
              continue;
            }
            watch(up);
            it = upstream.emplace(Key(from), up).first;
            client_of[up] = from;
          }
          enqueue(it->second, server, buf.data(), static_cast<std::size_t>(got), true);
        } else {
          // A reply leaves through the listening socket, so the client sees it come from the
          // address it sent to.
          auto c = client_of.find(fd);
          if (c != client_of.end())
            enqueue(listen_fd_, c->second, buf.data(), static_cast<std::size_t>(got), false);
        }
      }
    }
    auto now = Clock::now();
    while (!queue.empty() && queue.top().due <= now) {
      // p refers into the queue, so the pop has to come after the send.
      const Pending& p = queue.top();
      sendto(p.fd, p.bytes.data(), p.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&p.to),
             sizeof p.to);
      queue.pop();
    }
  }
  // Datagrams still queued are dropped here. The listening and wake descriptors are left for Stop
  // to close.
  for (auto& [key, fd] : upstream) close(fd);
  close(ep);
}

}  // namespace carcity::net
