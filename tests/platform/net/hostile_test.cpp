// Garbage, truncated and hostile packets from a raw ENet peer against a live server: the peer is
// dropped with one log line and the room's other clients carry on.
#include <enet/enet.h>

#include "platform/net/net_harness.h"

namespace carcity::net::testing {
namespace {

// A bare ENet connection that sends whatever bytes it is given.
class RawPeer {
 public:
  explicit RawPeer(uint16_t port) {
    EnsureEnetInitialized();
    host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    peer_ = enet_host_connect(host_, &address, kChannelCount, 0);
  }
  ~RawPeer() {
    if (peer_ && connected_) enet_peer_reset(peer_);
    enet_host_destroy(host_);
  }
  void Service() {
    ENetEvent ev;
    while (enet_host_service(host_, &ev, 0) > 0) {
      if (ev.type == ENET_EVENT_TYPE_CONNECT) connected_ = true;
      if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
        connected_ = false;
        disconnected_ = true;
      }
      if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
        ++received_;
        enet_packet_destroy(ev.packet);
      }
    }
  }
  void Send(const std::vector<uint8_t>& bytes, uint8_t channel = kReliableChannel) {
    enet_peer_send(peer_, channel,
                   enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host_);
  }
  bool connected() const { return connected_; }
  bool disconnected() const { return disconnected_; }
  int received() const { return received_; }

 private:
  ENetHost* host_;
  ENetPeer* peer_;
  bool connected_ = false;
  bool disconnected_ = false;
  int received_ = 0;
};

class HostileTest : public NetFixture {
 protected:
  RawPeer& Raw() {
    raws_.push_back(std::make_unique<RawPeer>(server_->port()));
    RawPeer& r = *raws_.back();
    EXPECT_TRUE(Pump([&] {
      r.Service();
      return r.connected();
    }));
    return r;
  }
  bool PumpRaw(RawPeer& r, const std::function<bool()>& done, int ms = 3000) {
    return Pump(
        [&] {
          r.Service();
          return done();
        },
        ms);
  }
  std::vector<std::unique_ptr<RawPeer>> raws_;
};

std::vector<uint8_t> Hello(const std::string& nick) {
  return Encode(net::Hello{nick, {}});
}

struct BadCase {
  const char* name;
  std::vector<std::vector<uint8_t>> packets;
  const char* log_reason;
};

TEST_P(HostileTest, MalformedPacketsDropThePeerAndOthersCarryOn) {
  TestClient& a = InRoom("a", "1");
  TestClient& b = InRoom("b", "1");
  ASSERT_TRUE(AllSee({&a, &b}, 2));
  int32_t id = a.client.Instantiate("Player", {});
  ASSERT_TRUE(Pump([&] { return b.client.FindView(id); }));

  auto rpc = Encode(net::Rpc{RpcTarget::kAll, 1001, "Hit", {int32_t{1}, std::string("xx")}});
  std::vector<uint8_t> truncated_rpc(rpc.begin(), rpc.end() - 3);
  auto join = Encode(JoinOrCreateRoom{"1", {10, true, true}});
  auto big_count = rpc;
  big_count[big_count.size() - 11] = 200;  // argument count beyond the limit
  std::vector<uint8_t> garbage(300);
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);

  const BadCase cases[] = {
      {"empty packet", {{}}, "truncated header"},
      {"garbage", {garbage}, "protocol version"},
      {"unknown type", {{kProtocolVersion, 77}}, "unknown message type"},
      {"truncated hello",
       {[] {
         auto h = Hello("x");
         h.pop_back();
         return h;
       }()},
       "malformed"},
      {"trailing bytes",
       {[] {
         auto h = Hello("x");
         h.push_back(0);
         return h;
       }()},
       "trailing"},
      {"before hello", {join}, "before hello"},
      {"truncated call", {Hello("x"), join, truncated_rpc}, "malformed"},
      {"too many arguments", {Hello("x"), join, big_count}, "malformed"},
      {"server message", {Hello("x"), Encode(Welcome{"u1"})}, "server message"},
      {"second hello", {Hello("x"), Hello("y")}, "second hello"},
      {"call outside a room", {Hello("x"), rpc}, "outside a room"},
      {"foreign view id",
       {Hello("x"), join, Encode(net::Instantiate{1001, "P", {}, kIdentityQuat, 0, {}})},
       "outside its range"},
      {"bad text", {Encode(net::Hello{std::string("a\x01", 2), {}})}, "malformed"},
  };
  for (const auto& bc : cases) {
    SCOPED_TRACE(bc.name);
    std::size_t before = server_log_.Count("dropped");
    RawPeer& r = Raw();
    for (const auto& p : bc.packets) r.Send(p);
    ASSERT_TRUE(PumpRaw(r, [&] { return r.disconnected(); }));
    ASSERT_TRUE(Pump([&] { return server_log_.Count("dropped") == before + 1; }));
    EXPECT_EQ(server_log_.Count(bc.log_reason), 1u) << "log: " << server_log_.Lines().back();
    server_log_.Clear();
  }
  // The room is unharmed: the raw peer that joined is gone again and calls still flow.
  ASSERT_TRUE(AllSee({&a, &b}, 2));
  a.client.Rpc(id, "StillHere", RpcTarget::kAll, {int32_t{1}});
  ASSERT_TRUE(Pump([&] { return b.rec.Has("rpc StillHere") && a.rec.Has("rpc StillHere"); }));
  EXPECT_TRUE(a.client.InRoom());
}

TEST_P(HostileTest, WrongProtocolVersionIsToldWhy) {
  RawPeer& r = Raw();
  auto hello = Hello("old");
  hello[0] = kProtocolVersion + 1;
  r.Send(hello);
  ASSERT_TRUE(PumpRaw(r, [&] { return r.disconnected(); }));
  EXPECT_EQ(r.received(), 1);  // the error message
  EXPECT_EQ(server_log_.Count("protocol version"), 1u);
}

TEST_P(HostileTest, FloodingPeerIsDropped) {
  TestClient& a = InRoom("a", "1");
  RawPeer& r = Raw();
  r.Send(Hello("flood"));
  r.Send(Encode(JoinOrCreateRoom{"1", {10, true, true}}));
  ASSERT_TRUE(AllSee({&a}, 2));
  for (uint32_t i = 0; i < kRateLimitMessageBurst + 200 && !r.disconnected(); ++i) {
    r.Send(Encode(SetNickname{"n" + std::to_string(i)}));
    if (i % 100 == 0) r.Service();
  }
  ASSERT_TRUE(PumpRaw(r, [&] { return r.disconnected(); }));
  EXPECT_EQ(server_log_.Count("rate limit"), 1u);
  ASSERT_TRUE(AllSee({&a}, 1));
  EXPECT_TRUE(a.client.InRoom());
}

TEST_P(HostileTest, SilentPeerIsDroppedAfterTheHandshakeTimeout) {
  server_.reset();
  ServerOptions options;
  options.limits.handshake_timeout_ms = 200;
  StartServer(options);
  RawPeer& r = Raw();
  ASSERT_TRUE(PumpRaw(r, [&] { return r.disconnected(); }));
  EXPECT_EQ(server_log_.Count("no hello in time"), 1u);
}

TEST_P(HostileTest, ConnectionLimitsHoldAcrossHosts) {
  struct Case {
    const char* name;
    std::size_t per_address, max_peers;
  };
  for (const Case& c : {Case{"per address", 2, kServerMaxPeers}, Case{"server full", 32, 2}}) {
    SCOPED_TRACE(c.name);
    clients_.clear();
    server_.reset();
    ServerOptions options;
    options.limits.peers_per_address = c.per_address;
    options.max_peers = c.max_peers;
    StartServer(options);
    TestClient& a = Connected("a");
    TestClient& b = Connected("b");
    TestClient& third = NewClient();
    third.client.SetConnectTimeout(250);
    third.client.Connect("127.0.0.1", server_->port());
    ASSERT_TRUE(Pump([&] { return third.rec.Has("disconnected"); }));
    EXPECT_TRUE(a.client.IsConnectedAndReady());
    EXPECT_TRUE(b.client.IsConnectedAndReady());
  }
}

// ENet alone would discard such a packet and keep the peer.
TEST_P(HostileTest, PacketBeyondTheSizeLimitDropsThePeer) {
  TestClient& a = InRoom("a", "1");
  for (std::size_t size : {std::size_t{20 * 1024}, std::size_t{1024 * 1024}}) {
    SCOPED_TRACE(size);
    server_log_.Clear();
    RawPeer& r = Raw();
    r.Send(Hello("big"));
    r.Send(std::vector<uint8_t>(size, kProtocolVersion));
    ASSERT_TRUE(PumpRaw(r, [&] { return r.disconnected(); }));
    ASSERT_TRUE(Pump([&] { return server_log_.Count("dropped") == 1; }));
    EXPECT_EQ(
        server_log_.Count("packet of " + std::to_string(size) + " bytes beyond the size limit"),
        1u);
  }
  // At the limit the packet reaches the room service, which refuses it as an over-long message.
  server_log_.Clear();
  RawPeer& r = Raw();
  r.Send(Hello("edge"));
  r.Send(std::vector<uint8_t>(kEnetMaxPacketSize, kProtocolVersion));
  ASSERT_TRUE(PumpRaw(r, [&] { return r.disconnected(); }));
  ASSERT_TRUE(Pump([&] { return server_log_.Count("dropped") == 1; }));
  EXPECT_EQ(server_log_.Count("beyond the size limit"), 0u);
  EXPECT_TRUE(a.client.InRoom());
}

TEST_P(HostileTest, PortInUseIsRefusedNotShared) {
  Log log;
  ServerOptions options;
  options.bind = "127.0.0.1";
  options.port = server_->port();
  options.io_threads = GetParam();
  Server second(log, options);
  std::string error;
  EXPECT_FALSE(second.Start(&error));
  EXPECT_NE(error.find("cannot bind"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Server, HostileTest, ::testing::Values(0, 2), IoThreadsName);

}  // namespace
}  // namespace carcity::net::testing
