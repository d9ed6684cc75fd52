#pragma once
// A user-space UDP relay on loopback that loses, delays and reorders datagrams like a bad mobile
// link, for testing the server and client against one. Every client address that sends to the
// relay gets its own socket towards the server (on 127.0.x.y addresses, a few clients each, so
// that the server's per-address limits see them as separate players). Only loopback addresses
// are accepted on either side; nothing in the system's network settings is changed.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace carcity::net {

struct LossyLinkOptions {
  uint16_t server_port = 0;   // on 127.0.0.1
  uint16_t listen_port = 0;   // on 127.0.0.1; 0 picks a free one
  double loss_to_server = 0;  // 0..1, each datagram on its own
  double loss_to_client = 0;
  uint32_t delay_ms = 0;   // one way
  uint32_t jitter_ms = 0;  // the delay is uniform in delay ± jitter
  uint32_t seed = 1;
  int clients_per_address = 4;
  std::size_t max_clients = 4096;
  std::size_t max_queued = 200000;  // datagrams waiting for their delay; beyond that, lost
};

class LossyProxy {
 public:
  explicit LossyProxy(LossyLinkOptions options);
  ~LossyProxy();
  LossyProxy(const LossyProxy&) = delete;
  LossyProxy& operator=(const LossyProxy&) = delete;

  // Binds and starts relaying on its own thread; false (with a reason) on failure.
  bool Start(std::string* error = nullptr);
  void Stop();
  uint16_t port() const { return port_; }

  struct Counts {
    uint64_t to_server = 0, to_client = 0, lost_to_server = 0, lost_to_client = 0;
  };
  Counts counts() const;

 private:
  void Loop();
  LossyLinkOptions options_;
  int listen_fd_ = -1;
  int wake_fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::atomic<uint64_t> to_server_{0}, to_client_{0}, lost_to_server_{0}, lost_to_client_{0};
};

}  // namespace carcity::net
