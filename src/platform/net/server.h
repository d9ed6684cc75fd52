#pragma once
// The room server on ENet. The room rules (RoomService) always run on one thread, the one that
// calls Poll() or Run(). The network I/O runs either on that same thread (io_threads 0: one
// ENet host, everything in one loop) or on io_threads threads, each with its own ENet host on a
// socket of the same port (SO_REUSEPORT; the kernel keeps each client on one of them), which
// spreads the kernel's per-datagram cost over several cores.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/net/handshake_gate.h"
#include "platform/net/limits.h"
#include "platform/net/room_service.h"

namespace carcity::net {

struct ServerOptions {
  std::string bind = "0.0.0.0";
  uint16_t port = kDefaultPort;  // 0: any free port (see Server::port())
  // With directory.url set the server joins a cluster (see directory_redis.h). A public address
  // without a port gets the bound port.
  DirectoryOptions directory;
  std::size_t max_peers = kServerMaxPeers;
  int io_threads = 0;  // 0: I/O on the room thread; at most kMaxIoThreads
  PeerLimits limits;
  HandshakeBudget handshake;
};

inline constexpr int kMaxIoThreads = 16;

class RedisDirectory;

class Server {
 public:
  Server(Log& log, ServerOptions options = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds the socket(s); false (with a reason) when the address is bad or the port is taken.
  bool Start(std::string* error = nullptr);
  uint16_t port() const { return port_; }

  // Runs until `stop` becomes true (returns within about 10 ms of that), then closes every
  // connection.
  void Run(const std::atomic<bool>& stop);
  // One round of the single-threaded loop (io_threads 0 only): handles what arrived, waiting up
  // to timeout_ms for the first event, and sends what is due.
  void Poll(int timeout_ms);

  // Safe from any thread; refreshed about every 100 ms.
  RoomServiceStats stats() const;
  HandshakeGate::Stats handshake_stats() const {
    return gate_ ? gate_->stats() : HandshakeGate::Stats{};
  }

 private:
  class Shard;
  class IoThread;
  class QueueTransport;
  void PublishStats(uint64_t now_ms);
  void RunThreaded(const std::atomic<bool>& stop);
  bool StartDirectory(std::string* error);

  Log& log_;
  ServerOptions options_;
  uint16_t port_ = 0;
  std::unique_ptr<HandshakeGate> gate_;              // outlives the hosts that use it
  std::unique_ptr<Shard> single_;                    // io_threads 0
  std::unique_ptr<Transport> direct_transport_;      // io_threads 0
  std::vector<std::unique_ptr<IoThread>> io_;        // io_threads > 0
  std::unique_ptr<QueueTransport> queue_transport_;  // io_threads > 0
  std::unique_ptr<RoomService> service_;
  std::unique_ptr<RedisDirectory> directory_;
  uint64_t last_stats_ms_ = 0;
  std::atomic<std::size_t> peers_{0}, rooms_{0}, dropped_{0}, buffered_{0}, to_free_{0};
};

// A server on 127.0.0.1 running on its own thread, for playing online without a separate
// server. Stops (and joins its thread) in Stop() or the destructor.
class EmbeddedServer {
 public:
  // port 0 picks a free port. Returns null (and logs why) if the server cannot start.
  static std::unique_ptr<EmbeddedServer> Start(Log& log, uint16_t port = 0,
                                               ServerOptions options = {});
  ~EmbeddedServer();
  // Stops the thread and closes every connection (clients hear of it at once).
  void Stop();
  uint16_t port() const { return port_; }
  RoomServiceStats stats() const { return server_ ? server_->stats() : RoomServiceStats{}; }
  HandshakeGate::Stats handshake_stats() const {
    return server_ ? server_->handshake_stats() : HandshakeGate::Stats{};
  }

 private:
  EmbeddedServer() = default;
  std::unique_ptr<Server> server_;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// ENet's process-wide set-up, done once.
void EnsureEnetInitialized();

}  // namespace carcity::net
