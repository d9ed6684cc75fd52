// The client's move to another server on a Redirect, against scripted servers: where the move
// cannot finish, the game hears that its join failed and that the connection is gone, once; a
// connection the room's server ends is tried again.
#include <enet/enet.h>

#include "platform/net/net_harness.h"

namespace carcity::net::testing {
namespace {

// Answers Hello with Welcome and every join with a Redirect to `target` (itself when empty), or
// with the room itself when `hosts_rooms`; ends its first `end_first` connections at once.
class RedirectingServer {
 public:
  RedirectingServer() {
    EnsureEnetInitialized();
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = 0;
    host_ = enet_host_create(&a, 8, kChannelCount, 0, 0);
    ENetAddress bound{};
    enet_socket_get_address(host_->socket, &bound);
    port_ = bound.port;
  }
  ~RedirectingServer() { enet_host_destroy(host_); }
  uint16_t port() const { return port_; }
  std::string target;
  int redirects = 0;
  bool hosts_rooms = false;
  int end_first = 0;
  int connections = 0;

  void Service() {
    ENetEvent ev;
    while (enet_host_service(host_, &ev, 0) > 0) {
      if (ev.type == ENET_EVENT_TYPE_CONNECT && connections++ < end_first)
        enet_peer_disconnect_now(ev.peer, 0);
      if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
      auto m = Decode({ev.packet->data, ev.packet->dataLength});
      enet_packet_destroy(ev.packet);
      if (!m) continue;
      if (std::holds_alternative<Hello>(*m)) Send(ev.peer, Welcome{"u1"});
      auto* j = std::get_if<JoinOrCreateRoom>(&*m);
      if (j && hosts_rooms) {
        Send(ev.peer, JoinedRoom{j->name, j->options, true, 1, 1, {}, {{1, "u1", "p"}}});
      } else if (j) {
        ++redirects;
        std::string to = target.empty() ? "127.0.0.1:" + std::to_string(port_) : target;
        Send(ev.peer, Redirect{Operation::kJoinRoom, true, j->name, j->options, to});
      }
    }
  }

 private:
  void Send(ENetPeer* peer, const Message& m) {
    auto bytes = Encode(m);
    enet_peer_send(peer, kReliableChannel,
                   enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host_);
  }
  ENetHost* host_;
  uint16_t port_ = 0;
};

TEST(RedirectTest, AMoveThatCannotFinishFailsTheJoinThenDisconnects) {
  struct Case {
    const char* name;
    std::string target;  // where the server sends the client
    int redirects;       // how many the server hands out before the client gives up
    const char* says;
  };
  RedirectingServer dead;  // bound but never serviced: nobody answers there
  std::string dead_address = "127.0.0.1:" + std::to_string(dead.port());
  const Case cases[] = {
      {"server unreachable", "", 0, "could not reach"},
      {"sent round in circles", "", 4, "too many"},  // three moves, then it gives up
      {"address without a port", "127.0.0.1", 1, "bad server address"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RedirectingServer server;
    server.target = c.target;
    if (c.redirects == 0) server.target = dead_address;  // `dead` is never serviced
    Log log;
    Client client(&log);
    Recorder rec;
    client.AddListener(&rec);
    client.SetConnectTimeout(300);
    ASSERT_TRUE(client.Connect("127.0.0.1", server.port()));
    auto pump = [&](const std::function<bool()>& done) {
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      while (std::chrono::steady_clock::now() < until) {
        server.Service();
        client.Service();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return false;
    };
    ASSERT_TRUE(pump([&] { return client.IsConnectedAndReady(); }));
    ASSERT_TRUE(client.JoinOrCreateRoom("7", {10, true, true}));
    ASSERT_TRUE(pump([&] { return rec.Has("disconnected"); }));
    if (c.redirects > 0) {
      EXPECT_EQ(server.redirects, c.redirects);
    }
    ASSERT_EQ(rec.failures.size(), 1u);
    EXPECT_EQ(rec.failures[0].first, ErrorCode::kServerUnreachable);
    EXPECT_NE(rec.failures[0].second.find(c.says), std::string::npos) << rec.failures[0].second;
    // One connection as far as the game knows, one failed join, then the disconnect.
    std::vector<std::string> expected = {"connected_to_master", "join_failed", "disconnected"};
    EXPECT_EQ(rec.events, expected);
    EXPECT_EQ(client.state(), ClientState::kDisconnected);
  }
}

// The room's server ends the moving client's connection (as a server turning away a crowd of
// newcomers does): the client tries again a few times, with pauses, before the join fails.
TEST(RedirectTest, AMoveWhoseConnectionIsEndedIsTriedAgain) {
  struct Case {
    const char* name;
    int end_first;  // connections the room's server ends
    std::vector<std::string> events;
    int connections;  // that reached the room's server
  };
  const Case cases[] = {
      {"ended twice, then let in", 2, {"connected_to_master", "created_room", "joined_room"}, 3},
      {"ended every time", 1000, {"connected_to_master", "join_failed", "disconnected"}, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RedirectingServer lobby, room_server;
    room_server.hosts_rooms = true;
    room_server.end_first = c.end_first;
    lobby.target = "127.0.0.1:" + std::to_string(room_server.port());
    Log log;
    Client client(&log);
    Recorder rec;
    client.AddListener(&rec);
    ASSERT_TRUE(client.Connect("127.0.0.1", lobby.port()));
    auto pump = [&](const std::function<bool()>& done) {
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
      while (std::chrono::steady_clock::now() < until) {
        lobby.Service();
        room_server.Service();
        client.Service();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return false;
    };
    ASSERT_TRUE(pump([&] { return client.IsConnectedAndReady(); }));
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.JoinOrCreateRoom("7", {10, true, true}));
    ASSERT_TRUE(pump([&] { return client.InRoom() || rec.Has("disconnected"); }));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(rec.events, c.events);
    EXPECT_EQ(room_server.connections, c.connections);
    EXPECT_EQ(log.Count("trying again"), static_cast<std::size_t>(c.connections - 1));
    if (c.end_first > c.connections) {
      EXPECT_EQ(client.state(), ClientState::kDisconnected);
      ASSERT_EQ(rec.failures.size(), 1u);
      EXPECT_EQ(rec.failures[0].first, ErrorCode::kServerUnreachable);
      EXPECT_NE(rec.failures[0].second.find("connection closed"), std::string::npos);
      // Five pauses of 100 ms doubling, each within half of its length either way.
      EXPECT_GT(took, 1.5);
      EXPECT_LT(took, 6.0);
    } else {
      EXPECT_EQ(client.room().name, "7");
    }
  }
}

}  // namespace
}  // namespace carcity::net::testing
