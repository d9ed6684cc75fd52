#include "platform/net/server.h"

#include <enet/enet.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/net/directory_redis.h"
#include "platform/net/enet_resend.h"
#include "platform/net/handshake_gate.h"

namespace carcity::net {
namespace {

uint64_t NowMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::string IpText(const ENetAddress& a) {
  char host[64] = "?";
  enet_address_get_host_ip(&a, host, sizeof host);
  return host;
}

// Each packet handed to ENet counts against its peer slot until ENet frees it (acknowledged,
// dropped or the peer reset), so the bytes queued for one slow peer are known at all times.
void ReleaseQueued(ENetPacket* packet) {
  auto* queued = static_cast<std::size_t*>(packet->userData);
  if (queued) *queued -= packet->dataLength;
}

struct NetEvent {
  enum Kind { kConnect, kReceive, kDisconnect, kFellBehind, kBadPacket } kind;
  PeerId peer = 0;
  uint8_t channel = 0;
  std::vector<uint8_t> data;
  std::string ip, address;  // kBadPacket: `address` says what was wrong
};

// A datagram's peer field: the peer slot it is for, or 0xFFF for a connection request.
uint16_t DatagramPeerId(const uint8_t* data, std::size_t* header_bytes) {
  uint16_t word = static_cast<uint16_t>(data[0] << 8 | data[1]);
  *header_bytes = (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
  return static_cast<uint16_t>(
      word & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK));
}

}  // namespace

void EnsureEnetInitialized() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (enet_initialize() != 0) std::fprintf(stderr, "enet_initialize failed\n");
  });
}

// One ENet host and its peers. Used by one thread only.
class Server::Shard {
 public:
  Shard(ENetHost* host, uint32_t index, uint32_t count, HandshakeGate& gate,
        uint32_t peer_timeout_ms)
      : peer_timeout_ms_(peer_timeout_ms),
        host_(host),
        index_(index),
        count_(count),
        queued_(host->peerCount, 0),
        gate_(gate),
        half_open_since_(host->peerCount, 0),
        half_open_id_(host->peerCount, 0) {
    host_->intercept = &Shard::Intercept;
  }
  ~Shard() {
    for (auto& [id, peer] : peers_) enet_peer_disconnect_now(peer, 0);  // tell clients at once
    enet_host_destroy(host_);  // frees every queued packet while `queued_` lives
  }
  ENetHost* host() { return host_; }

  bool Send(PeerId id, uint8_t channel, bool reliable, const std::vector<uint8_t>& bytes) {
    auto it = peers_.find(id);
    if (it == peers_.end()) return true;  // already gone; nothing to queue
    ENetPeer* peer = it->second;
    std::size_t& q = queued_[static_cast<std::size_t>(peer - host_->peers)];
    if (q + bytes.size() > kMaxQueuedBytesPerPeer) return !reliable;  // a lagging pose is skipped
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) return false;
    packet->userData = &q;
    packet->freeCallback = ReleaseQueued;
    q += bytes.size();
    // A peer that is already disconnecting refuses packets; its disconnect event follows.
    if (enet_peer_send(peer, channel, packet) != 0) enet_packet_destroy(packet);
    return true;
  }

  void Disconnect(PeerId id, bool flush) {
    auto it = peers_.find(id);
    if (it == peers_.end()) return;
    ENetPeer* peer = it->second;
    peers_.erase(it);
    peer->data = nullptr;
    if (flush) {
      enet_peer_disconnect_later(peer, 0);
    } else {
      enet_peer_disconnect_now(peer, 0);
    }
  }

  // Handles every pending event (waiting up to timeout_ms for the first); `on` gets each one.
  // The data span is valid during the call only.
  template <typename F>
  void Service(int timeout_ms, F&& on) {
    ENetEvent ev;
    current_ = this;  // for Intercept(), which ENet calls without a context
    int r = enet_host_service(host_, &ev, static_cast<enet_uint32>(timeout_ms));
    current_ = nullptr;
    ReportBadPackets(on);
    while (r > 0) {
      switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT: {
          enet_peer_timeout(ev.peer, kPeerTimeoutLimit, peer_timeout_ms_, peer_timeout_ms_);
          PeerId id = next_++ * count_ + index_ + 1;
          ev.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
          gate_.OnCompleted(index_, ev.peer->address.host);
          peers_[id] = ev.peer;
          std::string ip = IpText(ev.peer->address);
          on(NetEvent::kConnect, id, 0, std::span<const uint8_t>{}, ip,
             ip + ":" + std::to_string(ev.peer->address.port));
          break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
          PeerId id = IdOf(ev.peer);
          if (id) {
            on(NetEvent::kReceive, id, ev.channelID,
               std::span<const uint8_t>{ev.packet->data, ev.packet->dataLength}, "", "");
          }
          enet_packet_destroy(ev.packet);
          break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
          PeerId id = IdOf(ev.peer);
          ev.peer->data = nullptr;
          if (id) {
            peers_.erase(id);
            on(NetEvent::kDisconnect, id, 0, std::span<const uint8_t>{}, "", "");
          }
          break;
        }
        default:
          break;
      }
      current_ = this;
      r = enet_host_check_events(host_, &ev);
      current_ = nullptr;
      ReportBadPackets(on);
    }
    uint64_t now = NowMs();
    SweepHalfOpen(now);
    if (now - last_resend_cap_ms_ >= kResendCapCheckMs) {
      last_resend_cap_ms_ = now;
      for (auto& [id, peer] : peers_) CapResendInterval(peer);
    }
  }

 private:
  // Sees every datagram before ENet does. 1: ENet ignores the datagram.
  static int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent*) {
    Shard* self = current_;
    if (!self || self->host_ != host || host->receivedDataLength < 2) return 0;
    const uint8_t* data = host->receivedData;
    std::size_t size = host->receivedDataLength;
    std::size_t at = 0;
    uint16_t peer_id = DatagramPeerId(data, &at);
    if (peer_id == ENET_PROTOCOL_MAXIMUM_PEER_ID) {
      if (size <= at || (data[at] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT)
        return 0;  // ENet discards anything else without a peer
      return self->AdmitRequest(host->receivedAddress) ? 0 : 1;
    }
    if (peer_id >= host->peerCount) return 0;
    ENetPeer* peer = &host->peers[peer_id];
    PeerId id = IdOf(peer);
    if (!id || peer->address.host != host->receivedAddress.host ||
        peer->address.port != host->receivedAddress.port)
      return 0;
    return self->CheckCommands(id, data + at, size - at) ? 0 : 1;
  }

  // ENet would quietly discard a packet beyond its size limit and keep the peer; the room
  // service drops such a peer, like any other malformed input.
  bool CheckCommands(PeerId id, const uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    while (at + sizeof(ENetProtocolCommandHeader) <= size) {
      uint8_t command = data[at] & ENET_PROTOCOL_COMMAND_MASK;
      if (command >= ENET_PROTOCOL_COMMAND_COUNT) return true;  // ENet rejects it
      std::size_t fixed = enet_protocol_command_size(command);
      if (fixed == 0 || at + fixed > size) return true;
      ENetProtocol c;
      std::memcpy(&c, data + at, std::min(fixed, sizeof c));
      std::size_t payload = 0;
      switch (command) {
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
          payload = ENET_NET_TO_HOST_16(c.sendReliable.dataLength);
          break;
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
          payload = ENET_NET_TO_HOST_16(c.sendUnreliable.dataLength);
          break;
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
          payload = ENET_NET_TO_HOST_16(c.sendUnsequenced.dataLength);
          break;
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT: {
          payload = ENET_NET_TO_HOST_16(c.sendFragment.dataLength);
          uint32_t total = ENET_NET_TO_HOST_32(c.sendFragment.totalLength);
          if (total > host_->maximumPacketSize) {
            bad_packets_.emplace_back(
                id, "packet of " + std::to_string(total) + " bytes beyond the size limit");
            return false;
          }
          break;
        }
        default:
          break;
      }
      at += fixed + payload;
    }
    return true;
  }

  template <typename F>
  void ReportBadPackets(F&& on) {
    for (auto& [id, why] : bad_packets_) {
      if (peers_.count(id)) on(NetEvent::kBadPacket, id, 0, std::span<const uint8_t>{}, "", why);
    }
    bad_packets_.clear();
  }

  // false: ENet must not see the request.
  bool AdmitRequest(const ENetAddress& from) {
    uint64_t now = NowMs();
    auto verdict = gate_.OnRequest(index_, from.host, now);
    if (verdict == HandshakeGate::Verdict::kAdmit) return true;
    if (verdict == HandshakeGate::Verdict::kRefuse) return false;
    // Every half-open place is taken: the oldest of this host's gives way, so that a flood from
    // more addresses than the budget covers churns through its own requests, not real players'.
    // One younger than a few round trips is spared (the sweep stamps a new one within 50 ms, so
    // an unstamped one counts as new): in a burst of real players it is about to complete, and
    // the newcomer is refused instead, to be let in on its resend.
    ENetPeer* oldest = nullptr;
    uint64_t oldest_since = 0;
    for (std::size_t i = 0; i < host_->peerCount; ++i) {
      ENetPeer* p = &host_->peers[i];
      if (p->state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT) continue;
      uint64_t since =
          half_open_id_[i] == p->connectID && half_open_since_[i] ? half_open_since_[i] : now;
      if (!oldest || since < oldest_since) {
        oldest = p;
        oldest_since = since;
      }
    }
    if (oldest && now - oldest_since < gate_.budget().spare_ms) oldest = nullptr;
    uint32_t evicted_ip = oldest ? oldest->address.host : 0;
    if (oldest) {
      half_open_since_[static_cast<std::size_t>(oldest - host_->peers)] = 0;
      enet_peer_disconnect_now(oldest, 0);  // a real client hears of it and may try again
    }
    gate_.AfterEviction(index_, from.host, oldest != nullptr, evicted_ip, now);
    return oldest != nullptr;
  }

  // Ends half-open connections that are too old and tells the gate how many remain per address.
  void SweepHalfOpen(uint64_t now) {
    if (now - last_sweep_ms_ < kHandshakeSweepMs) return;
    last_sweep_ms_ = now;
    std::unordered_map<uint32_t, uint32_t> half_open;
    std::size_t expired = 0;
    for (std::size_t i = 0; i < host_->peerCount; ++i) {
      ENetPeer* p = &host_->peers[i];
      if (p->state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT) {
        half_open_since_[i] = 0;
        continue;
      }
      if (!half_open_since_[i] || half_open_id_[i] != p->connectID) {
        half_open_since_[i] = now;
        half_open_id_[i] = p->connectID;
      }
      if (now - half_open_since_[i] >= gate_.budget().timeout_ms) {
        half_open_since_[i] = 0;
        enet_peer_disconnect_now(p, 0);  // a real client behind heavy loss hears of it
        ++expired;
        continue;
      }
      ++half_open[p->address.host];
      CapResendInterval(p);  // the answer to a real client on a bad link is resent often
    }
    gate_.Recount(index_, std::move(half_open), expired, now);
  }

  static inline thread_local Shard* current_ = nullptr;
  static PeerId IdOf(const ENetPeer* peer) {
    return static_cast<PeerId>(reinterpret_cast<uintptr_t>(peer->data));
  }
  uint32_t peer_timeout_ms_;
  ENetHost* host_;
  uint32_t index_, count_;
  std::vector<std::size_t> queued_;  // per peer slot
  std::unordered_map<PeerId, ENetPeer*> peers_;
  uint64_t next_ = 0;
  HandshakeGate& gate_;
  std::vector<uint64_t> half_open_since_;  // per peer slot; 0: not half-open
  std::vector<uint32_t> half_open_id_;     // the request's connect id, to notice a new one
  uint64_t last_sweep_ms_ = 0;
  uint64_t last_resend_cap_ms_ = 0;
  std::vector<std::pair<PeerId, std::string>> bad_packets_;
};

namespace {

// The single-threaded loop's transport: straight into the one shard.
template <typename ShardT>
class DirectTransport : public Transport {
 public:
  explicit DirectTransport(ShardT& shard) : shard_(shard) {}
  bool Send(PeerId peer, uint8_t channel, bool reliable, const SharedBytes& bytes) override {
    return shard_.Send(peer, channel, reliable, *bytes);
  }
  void Disconnect(PeerId peer, bool flush) override { shard_.Disconnect(peer, flush); }

 private:
  ShardT& shard_;
};

struct OutOp {
  enum Kind { kSend, kDisconnect, kDisconnectFlush } kind;
  PeerId peer;
  uint8_t channel;
  bool reliable;
  SharedBytes bytes;
};

// Events from every I/O thread to the room thread.
struct Inbox {
  std::mutex mutex;
  std::condition_variable ready;
  std::vector<NetEvent> events;
  bool poked = false;  // the room directory has answers waiting
};

}  // namespace

// An I/O thread: its shard, the operations the room thread queued for it, and a wake-up fd.
class Server::IoThread {
 public:
  IoThread(std::unique_ptr<Shard> shard, Inbox& inbox) : shard_(std::move(shard)), inbox_(inbox) {
    wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  }
  ~IoThread() {
    Stop();
    shard_.reset();
    if (wake_fd_ >= 0) close(wake_fd_);
  }
  void Start() {
    thread_ = std::thread([this] { Loop(); });
  }
  void Stop() {
    stop_ = true;
    Wake();
    if (thread_.joinable()) thread_.join();
  }
  void Post(std::vector<OutOp>& ops) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (outbox_.empty()) {
        outbox_.swap(ops);
      } else {
        outbox_.insert(outbox_.end(), std::make_move_iterator(ops.begin()),
                       std::make_move_iterator(ops.end()));
      }
    }
    ops.clear();
    has_work_.store(true);
    if (asleep_.load()) Wake();  // only a sleeping thread needs the system call
  }

 private:
  void Wake() {
    uint64_t one = 1;
    if (write(wake_fd_, &one, sizeof one) < 0) {
      // the counter is already non-zero: the thread will wake anyway
    }
  }
  void Loop() {
    int ep = epoll_create1(EPOLL_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = static_cast<int>(shard_->host()->socket);
    epoll_ctl(ep, EPOLL_CTL_ADD, ev.data.fd, &ev);
    ev.data.fd = wake_fd_;
    epoll_ctl(ep, EPOLL_CTL_ADD, wake_fd_, &ev);
    std::vector<OutOp> ops;
    std::vector<NetEvent> events;
    epoll_event ready[4];
    while (!stop_) {
      // Either Post() sees asleep_ and wakes us, or we see its has_work_ and do not sleep.
      asleep_.store(true);
      epoll_wait(ep, ready, 4, has_work_.load() ? 0 : 10);
      asleep_.store(false);
      uint64_t count;
      while (read(wake_fd_, &count, sizeof count) > 0) {
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ops.swap(outbox_);
        has_work_.store(false);
      }
      for (auto& op : ops) {
        if (op.kind == OutOp::kSend) {
          if (!shard_->Send(op.peer, op.channel, op.reliable, *op.bytes)) {
            shard_->Disconnect(op.peer, false);
            events.push_back({NetEvent::kFellBehind, op.peer, 0, {}, {}, {}});
          }
        } else {
          shard_->Disconnect(op.peer, op.kind == OutOp::kDisconnectFlush);
        }
      }
      ops.clear();
      shard_->Service(
          0, [&](NetEvent::Kind kind, PeerId peer, uint8_t channel, std::span<const uint8_t> data,
                 const std::string& ip, const std::string& address) {
            events.push_back({kind, peer, channel, {data.begin(), data.end()}, ip, address});
          });
      enet_host_flush(shard_->host());
      if (!events.empty()) {
        {
          std::lock_guard<std::mutex> lock(inbox_.mutex);
          inbox_.events.insert(inbox_.events.end(), std::make_move_iterator(events.begin()),
                               std::make_move_iterator(events.end()));
        }
        inbox_.ready.notify_one();
        events.clear();
      }
    }
    close(ep);
  }

  std::unique_ptr<Shard> shard_;
  Inbox& inbox_;
  int wake_fd_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<bool> asleep_{false};
  std::atomic<bool> has_work_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<OutOp> outbox_;
};

// The room thread's transport when I/O runs elsewhere: operations are collected per I/O thread
// and handed over once per round.
class Server::QueueTransport : public Transport {
 public:
  explicit QueueTransport(std::size_t threads) : pending_(threads) {}
  bool Send(PeerId peer, uint8_t channel, bool reliable, const SharedBytes& bytes) override {
    pending_[Index(peer)].push_back({OutOp::kSend, peer, channel, reliable, bytes});
    return true;  // the I/O thread reports a peer that falls behind
  }
  void Disconnect(PeerId peer, bool flush) override {
    pending_[Index(peer)].push_back(
        {flush ? OutOp::kDisconnectFlush : OutOp::kDisconnect, peer, 0, false, nullptr});
  }
  void Publish(std::vector<std::unique_ptr<IoThread>>& io) {
    for (std::size_t i = 0; i < io.size(); ++i)
      if (!pending_[i].empty()) io[i]->Post(pending_[i]);
  }
  Inbox inbox;

 private:
  std::size_t Index(PeerId peer) const { return (peer - 1) % pending_.size(); }
  std::vector<std::vector<OutOp>> pending_;
};

Server::Server(Log& log, ServerOptions options) : log_(log), options_(std::move(options)) {}

Server::~Server() {
  io_.clear();  // joins the I/O threads, closing their connections
  directory_.reset();
  service_.reset();
  single_.reset();
}

bool Server::Start(std::string* error) {
  EnsureEnetInitialized();
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    io_.clear();
    single_.reset();
    return false;
  };
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, options_.bind.c_str()) != 0)
    return fail("bad bind address " + options_.bind);
  address.port = options_.port;
  int hosts = std::clamp(options_.io_threads, 0, kMaxIoThreads);
  std::string where = options_.bind + ":" + std::to_string(options_.port);

  options_.limits.max_peers = options_.max_peers;
  // Each host may take every connection (the kernel need not spread them evenly); the room
  // service holds the total to max_peers.
  auto make_host = [&](bool shared_port) -> ENetHost* {
    ENetHost* host =
        enet_host_create(shared_port ? nullptr : &address,
                         std::min<std::size_t>(options_.max_peers, ENET_PROTOCOL_MAXIMUM_PEER_ID),
                         kChannelCount, 0, 0);
    if (!host) return nullptr;
    if (shared_port) {
      int one = 1;
      setsockopt(static_cast<int>(host->socket), SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
      if (enet_socket_bind(host->socket, &address) != 0) {
        enet_host_destroy(host);
        return nullptr;
      }
      enet_socket_get_address(host->socket, &host->address);
    }
    host->maximumPacketSize = kEnetMaxPacketSize;
    host->maximumWaitingData = kEnetMaxWaitingData;
    host->duplicatePeers = options_.limits.peers_per_address;
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, kServerSocketBufferBytes);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, kServerSocketBufferBytes);
    return host;
  };

  if (hosts == 0) {
    ENetHost* host = make_host(false);
    if (!host) return fail("cannot bind " + where);
    gate_ = std::make_unique<HandshakeGate>(log_, 1, options_.handshake);
    single_ = std::make_unique<Shard>(host, 0, 1, *gate_, options_.limits.peer_timeout_ms);
    ENetAddress bound{};
    enet_socket_get_address(host->socket, &bound);
    port_ = bound.port;
    direct_transport_ = std::make_unique<DirectTransport<Shard>>(*single_);
    service_ = std::make_unique<RoomService>(*direct_transport_, log_, options_.limits);
  } else {
    // A port the system picks is held by the first host from the moment it is picked, so no
    // other program can take it before the other hosts share it. A given port gets a plain bind
    // first, so that one already in use is refused rather than shared.
    const bool picked = options_.port == 0;
    if (!picked) {
      ENetSocket probe = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
      bool free_port = probe != ENET_SOCKET_NULL && enet_socket_bind(probe, &address) == 0;
      if (probe != ENET_SOCKET_NULL) enet_socket_destroy(probe);
      if (!free_port) return fail("cannot bind " + where);
      port_ = address.port;
    }
    queue_transport_ = std::make_unique<QueueTransport>(static_cast<std::size_t>(hosts));
    gate_ =
        std::make_unique<HandshakeGate>(log_, static_cast<std::size_t>(hosts), options_.handshake);
    for (int i = 0; i < hosts; ++i) {
      ENetHost* host = make_host(true);
      if (!host) return fail("cannot bind " + where + " for I/O thread " + std::to_string(i));
      if (i == 0 && picked) port_ = address.port = host->address.port;
      io_.push_back(std::make_unique<IoThread>(
          std::make_unique<Shard>(host, static_cast<uint32_t>(i), static_cast<uint32_t>(hosts),
                                  *gate_, options_.limits.peer_timeout_ms),
          queue_transport_->inbox));
    }
    service_ = std::make_unique<RoomService>(*queue_transport_, log_, options_.limits);
  }
  char line[160];
  std::snprintf(line, sizeof line, "room server listening on %s:%u (%d I/O threads)",
                options_.bind.c_str(), static_cast<unsigned>(port_), hosts);
  log_.Write(line);
  std::string directory_error;
  if (!options_.directory.url.empty() && !StartDirectory(&directory_error))
    return fail(directory_error);
  return true;
}

void Server::Poll(int timeout_ms) {
  if (!single_) return;
  uint64_t now = NowMs();
  single_->Service(timeout_ms, [&](NetEvent::Kind kind, PeerId peer, uint8_t channel,
                                   std::span<const uint8_t> data, const std::string& ip,
                                   const std::string& address) {
    switch (kind) {
      case NetEvent::kConnect:
        service_->OnConnect(peer, ip, address, now);
        break;
      case NetEvent::kReceive:
        service_->OnReceive(peer, channel, data, now);
        break;
      case NetEvent::kDisconnect:
        service_->OnDisconnect(peer);
        break;
      case NetEvent::kFellBehind:
        service_->OnFellBehind(peer);
        break;
      case NetEvent::kBadPacket:
        service_->OnBadPacket(peer, address);
        break;
    }
  });
  service_->Tick(now);
  enet_host_flush(single_->host());
  PublishStats(now);
}

void Server::RunThreaded(const std::atomic<bool>& stop) {
  for (auto& t : io_) t->Start();
  Inbox& inbox = queue_transport_->inbox;
  std::vector<NetEvent> batch;
  while (!stop.load(std::memory_order_relaxed)) {
    {
      std::unique_lock<std::mutex> lock(inbox.mutex);
      inbox.ready.wait_for(lock, std::chrono::milliseconds(10),
                           [&] { return !inbox.events.empty() || inbox.poked; });
      inbox.poked = false;
      batch.swap(inbox.events);
    }
    uint64_t now = NowMs();
    for (auto& e : batch) {
      switch (e.kind) {
        case NetEvent::kConnect:
          service_->OnConnect(e.peer, e.ip, e.address, now);
          break;
        case NetEvent::kReceive:
          service_->OnReceive(e.peer, e.channel, e.data, now);
          break;
        case NetEvent::kDisconnect:
          service_->OnDisconnect(e.peer);
          break;
        case NetEvent::kFellBehind:
          service_->OnFellBehind(e.peer);
          break;
        case NetEvent::kBadPacket:
          service_->OnBadPacket(e.peer, e.address);
          break;
      }
    }
    batch.clear();
    service_->Tick(now);
    queue_transport_->Publish(io_);
    PublishStats(now);
  }
  io_.clear();
}

void Server::Run(const std::atomic<bool>& stop) {
  if (!io_.empty()) {
    RunThreaded(stop);
  } else {
    while (!stop.load(std::memory_order_relaxed)) Poll(10);
  }
  if (directory_) directory_->Goodbye();
  last_stats_ms_ = 0;
  PublishStats(NowMs());
}

bool Server::StartDirectory(std::string* error) {
  std::string why;
  auto url = ParseRedisUrl(options_.directory.url, &why);
  if (!url) {
    if (error) *error = why;
    return false;
  }
  std::string& address = options_.directory.public_address;
  if (address.empty()) {
    if (error) *error = "a server in a cluster needs the public address its clients reach it at";
    return false;
  }
  if (address.find(':') == std::string::npos) address += ":" + std::to_string(port_);
  std::function<void()> wake;
  if (queue_transport_) {
    wake = [inbox = &queue_transport_->inbox] {
      {
        std::lock_guard<std::mutex> lock(inbox->mutex);
        inbox->poked = true;
      }
      inbox->ready.notify_one();
    };
  }
  directory_ = std::make_unique<RedisDirectory>(*service_, log_, std::move(*url),
                                                options_.directory, std::move(wake));
  service_->SetDirectory(directory_.get());
  directory_->Start();
  return true;
}

void Server::PublishStats(uint64_t now) {
  if (now - last_stats_ms_ < 100) return;
  last_stats_ms_ = now;
  auto s = service_->stats();
  peers_ = s.peers;
  rooms_ = s.rooms;
  dropped_ = s.dropped_peers;
  buffered_ = s.buffered_calls;
  to_free_ = s.buffers_to_free;
}

RoomServiceStats Server::stats() const {
  RoomServiceStats s;
  s.peers = peers_;
  s.rooms = rooms_;
  s.dropped_peers = dropped_;
  s.buffered_calls = buffered_;
  s.buffers_to_free = to_free_;
  return s;
}

std::unique_ptr<EmbeddedServer> EmbeddedServer::Start(Log& log, uint16_t port,
                                                      ServerOptions options) {
  options.bind = "127.0.0.1";
  options.port = port;
  std::unique_ptr<EmbeddedServer> es(new EmbeddedServer());
  es->server_ = std::make_unique<Server>(log, std::move(options));
  std::string error;
  if (!es->server_->Start(&error)) {
    log.Write("embedded room server did not start: " + error);
    return nullptr;
  }
  es->port_ = es->server_->port();
  es->thread_ = std::thread([s = es.get()] { s->server_->Run(s->stop_); });
  return es;
}

EmbeddedServer::~EmbeddedServer() {
  Stop();
}

void EmbeddedServer::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

}  // namespace carcity::net
