// Three room servers sharing one room directory in a real Redis: one lobby for the cluster,
// joining by name from any server (the client moves by itself), one room for a name created at
// once on two servers, Redis going away and coming back, and a server killed outright.
#include <enet/enet.h>

#include "platform/net/bytes.h"
#include "platform/net/cluster_harness.h"
#include "platform/net/redis_client.h"

namespace carcity::net::testing {
namespace {

const RoomListEntry* Listed(const Client& c, const std::string& name) {
  auto it = c.room_list().find(name);
  return it == c.room_list().end() ? nullptr : &it->second;
}

bool Lists(const Client& c, const std::string& name, int players) {
  const RoomListEntry* e = Listed(c, name);
  return e && e->player_count == players;
}

class ClusterTest : public ClusterFixture {
 protected:
  // A carcity-server process in the cluster (so that it can be killed without a goodbye), whose
  // weight draws the next new room to it; killed at the end of the test if still running.
  void SpawnServerProcess(uint16_t port) {
    std::string binary = std::string(CARCITY_BINARY_DIR) + "/src/app/carcity-server";
    ASSERT_EQ(access(binary.c_str(), X_OK), 0) << binary;
    process_ = Spawn({binary, "--bind", "127.0.0.1", "--port", std::to_string(port), "--io-threads",
                      "0", "--directory", redis_.url(), "--public-address", "127.0.0.1", "--weight",
                      "1000", "--directory-ttl-ms", std::to_string(kTtlMs)},
                     redis_.dir() + "/server.log");
    ASSERT_GT(process_, 0);
    ASSERT_TRUE(Pump([&] { return Servers().size() == 4; }));
  }
  void TearDown() override {
    Reap(process_, SIGKILL);
    ClusterFixture::TearDown();
  }

  pid_t process_ = -1;
};

TEST_F(ClusterTest, EveryLobbyListsTheWholeClustersRoomsWithLivePlayerCounts) {
  TestClient& watcher = InLobby("watcher", 2);
  TestClient& a = InRoom("a", "1", 0);
  TestClient& b = InRoom("b", "2", 1);
  ASSERT_TRUE(Pump([&] { return Lists(watcher.client, "1", 1) && Lists(watcher.client, "2", 1); }));
  EXPECT_EQ(Listed(watcher.client, "1")->max_players, 10);
  // The players of both rooms are counted wherever the rooms live.
  TestClient& a2 = InRoom("a2", "1", 1);
  ASSERT_TRUE(Pump([&] { return Lists(watcher.client, "1", 2); }));
  EXPECT_EQ(a.client.room().players.size(), 2u);

  // A client joining the lobby later gets the whole list at once, from any server.
  TestClient& late = InLobby("late", 0);
  EXPECT_TRUE(Lists(late.client, "1", 2));
  EXPECT_TRUE(Lists(late.client, "2", 1));

  // An emptied room leaves every lobby.
  b.client.LeaveRoom();
  ASSERT_TRUE(Pump([&] { return !Listed(watcher.client, "2") && !Listed(late.client, "2"); }));
  EXPECT_TRUE(Lists(watcher.client, "1", 2));
  (void)a2;
}

// Lists read only once a minute: whatever the lobbies learn comes from the change notices.
class ClusterNoticesTest : public ClusterFixture {
 public:
  ClusterNoticesTest() { list_interval_ms_ = 60000; }
};

TEST_F(ClusterNoticesTest, LobbiesHearOfOtherServersChangesWithoutWaitingForTheNextRead) {
  TestClient& watcher = InLobby("watcher", 2);
  TestClient& a = InRoom("a", "1", 0);
  int host = HostOf("1");
  ASSERT_TRUE(host == 0 || host == 1);  // ties go to the asking server, places count after
  ASSERT_TRUE(Pump([&] { return Lists(watcher.client, "1", 1); }));
  TestClient& b = InRoom("b", "1", 1);
  ASSERT_TRUE(Pump([&] { return Lists(watcher.client, "1", 2); }));
  a.client.LeaveRoom();
  b.client.LeaveRoom();
  ASSERT_TRUE(Pump([&] { return !Listed(watcher.client, "1"); }));
}

TEST_F(ClusterTest, JoiningByNameOnAnotherServerMovesTheClientThereWithOneCallback) {
  TestClient& a = InRoom("a", "7", 0);
  int host = HostOf("7");
  ASSERT_GE(host, 0);
  std::size_t other = (static_cast<std::size_t>(host) + 1) % 3;

  TestClient& b = Connected("b", other);
  ASSERT_TRUE(b.client.JoinOrCreateRoom("7", {10, true, true}));
  ASSERT_TRUE(Pump([&] { return b.client.InRoom() && a.client.room().players.size() == 2; }));
  // The game saw one connection and one join: the move is the client library's own business.
  EXPECT_EQ(b.rec.Count("connected_to_master"), 1);
  EXPECT_EQ(b.rec.Count("joined_room"), 1);
  EXPECT_FALSE(b.rec.Has("disconnected"));
  EXPECT_FALSE(b.rec.Has("created_room"));
  EXPECT_EQ(b.client.room().name, "7");
  EXPECT_EQ(b.client.room().players.size(), 2u);
  EXPECT_EQ(b.client.room().players[0].nickname, "a");
  EXPECT_EQ(logs_[other]->Count("sent to " + Address(host)), 1u);
  // A program waiting on the client's socket can tell that the move opened another one.
  EXPECT_EQ(b.client.sockets_opened(), 2u);
  EXPECT_EQ(a.client.sockets_opened(), 1u);

  // Room traffic flows between the two, and leaving leaves the client on the room's server.
  int32_t view = b.client.Instantiate("Probe", {0, 0, 0});
  ASSERT_NE(view, 0);
  ASSERT_TRUE(Pump([&] { return a.client.FindView(view) != nullptr; }));
  ASSERT_TRUE(b.client.LeaveRoom());
  ASSERT_TRUE(Pump([&] { return b.client.state() == ClientState::kOnMaster; }));
  ASSERT_TRUE(b.client.JoinLobby());
  ASSERT_TRUE(Pump([&] { return b.client.InLobby() && Lists(b.client, "7", 1); }));

  // Plain join, create and join-or-create of names elsewhere or nowhere.
  TestClient& c = Connected("c", other);
  ASSERT_TRUE(c.client.JoinRoom("nowhere"));
  ASSERT_TRUE(Pump([&] { return c.rec.Has("join_failed"); }));
  EXPECT_EQ(c.rec.failures.back().first, ErrorCode::kRoomDoesNotExist);
  ASSERT_TRUE(c.client.CreateRoom("7"));
  ASSERT_TRUE(Pump([&] { return c.rec.Has("create_failed"); }));
  EXPECT_EQ(c.rec.failures.back().first, ErrorCode::kRoomAlreadyExists);
  ASSERT_TRUE(c.client.JoinRoom("7"));
  ASSERT_TRUE(Pump([&] { return c.client.InRoom() && a.client.room().players.size() == 2; }));
  EXPECT_EQ(c.rec.Count("joined_room"), 1);
}

// A player that was sent on to its room's server and loses its link takes its seat back there,
// not on the server it first came to.
TEST_F(ClusterTest, APlayerSentOnTakesItsSeatBackOnTheRoomsServer) {
  TestClient& a = InRoom("a", "7", 0);
  int host = HostOf("7");
  ASSERT_GE(host, 0);
  std::size_t other = (static_cast<std::size_t>(host) + 1) % 3;
  TestClient& b = Connected("b", other);
  ASSERT_TRUE(b.client.JoinOrCreateRoom("7", {10, true, true}));
  ASSERT_TRUE(Pump([&] { return b.client.InRoom() && a.client.room().players.size() == 2; }));
  int32_t actor = b.client.local_player()->actor;

  b.client.DropConnection();
  ASSERT_TRUE(Pump([&] { return b.client.reconnecting(); }));
  ASSERT_TRUE(Pump([&] { return b.client.InRoom(); }, 5000));
  EXPECT_EQ(b.client.local_player()->actor, actor);  // the kept seat, not a fresh join
  EXPECT_FALSE(a.rec.Has("player_left " + std::to_string(actor)));
  EXPECT_EQ(b.client.sockets_opened(), 3u);
  EXPECT_EQ(logs_[other]->Count("sent to"), 1u);  // the first server was not asked again
}

TEST_F(ClusterTest, TheSameNameCreatedAtOnceOnTwoServersEndsInOneRoom) {
  std::vector<std::pair<TestClient*, TestClient*>> pairs;
  for (int i = 0; i < 5; ++i) {
    pairs.emplace_back(&Connected("x" + std::to_string(i), i % 3),
                       &Connected("y" + std::to_string(i), (i + 1) % 3));
  }
  // Both asks leave in the same instant for each name.
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    std::string name = "race" + std::to_string(i);
    pairs[i].first->client.JoinOrCreateRoom(name, {10, true, true});
    pairs[i].second->client.JoinOrCreateRoom(name, {10, true, true});
    pairs[i].first->client.Flush();
    pairs[i].second->client.Flush();
  }
  ASSERT_TRUE(Pump([&] {
    for (auto [x, y] : pairs)
      if (x->client.room().players.size() != 2 || y->client.room().players.size() != 2)
        return false;
    return true;
  }));
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    auto [x, y] = pairs[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(x->rec.Count("created_room") + y->rec.Count("created_room"), 1);
    EXPECT_EQ(x->client.room().players[0].user_id, y->client.room().players[0].user_id);
    EXPECT_EQ(x->rec.Count("joined_room"), 1);
    EXPECT_EQ(y->rec.Count("joined_room"), 1);
  }
}

TEST_F(ClusterTest, NewRoomsGoToTheLeastLoadedServerByWeight) {
  StartServer(/*weight=*/1000);
  ASSERT_TRUE(Pump([&] { return Servers().size() == 4; }));
  // Every server is empty: the weight decides, wherever the asking client is.
  TestClient& a = InRoom("a", "heavy", 0);
  EXPECT_EQ(HostOf("heavy"), 3);
  EXPECT_EQ(a.rec.Count("joined_room"), 1);
}

TEST_F(ClusterTest, ServingGoesOnWhileRedisIsDownAndEverythingReturnsWithIt) {
  TestClient& a = InRoom("a", "1", 0);
  int host = HostOf("1");
  ASSERT_GE(host, 0);
  std::size_t other = (static_cast<std::size_t>(host) + 1) % 3;
  TestClient& watcher = InLobby("watcher", other);
  ASSERT_TRUE(Pump([&] { return Lists(watcher.client, "1", 1); }));

  redis_.Stop(SIGKILL);
  ASSERT_TRUE(Pump([&] {
    for (auto& l : logs_)
      if (l->Count("lost") != 1) return false;
    return true;
  }));
  // The lobby keeps only what its own server holds; the room lives on where it is.
  ASSERT_TRUE(Pump([&] { return !Listed(watcher.client, "1"); }));
  TestClient& local = Connected("local", host);
  ASSERT_TRUE(local.client.JoinRoom("1"));
  ASSERT_TRUE(Pump([&] { return local.client.InRoom() && a.client.room().players.size() == 2; }));
  // Anything that needs the directory is refused, clearly and at once.
  TestClient& far = Connected("far", other);
  ASSERT_TRUE(far.client.JoinOrCreateRoom("1", {10, true, true}));
  ASSERT_TRUE(Pump([&] { return far.rec.Has("join_failed"); }));
  EXPECT_EQ(far.rec.failures.back().first, ErrorCode::kDirectoryUnavailable);
  EXPECT_TRUE(far.client.IsConnectedAndReady());
  // Reconnection attempts while it stays down add no lines.
  Settle(1200);
  for (auto& l : logs_) EXPECT_EQ(l->Count("room directory"), 2u);

  ASSERT_TRUE(redis_.Start());
  ASSERT_TRUE(Pump([&] {
    for (auto& l : logs_)
      if (l->Count(": back,") != 1) return false;
    return true;
  }));
  ASSERT_TRUE(Pump([&] { return Lists(watcher.client, "1", 2) && Servers().size() == 3; }));
  ASSERT_TRUE(far.client.JoinOrCreateRoom("1", {10, true, true}));
  ASSERT_TRUE(Pump([&] { return far.client.InRoom() && a.client.room().players.size() == 3; }));
}

TEST_F(ClusterTest, AStoppedServerSaysGoodbye) {
  TestClient& a = InRoom("a", "bye", 1);
  a.client.SetReconnectPolicy({.enabled = false});  // here: that the connection ends
  int host = HostOf("bye");
  ASSERT_GE(host, 0);
  servers_[host]->Stop();
  EXPECT_TRUE(redis_.Query({"EXISTS", "carcity:room:bye"}) == std::vector<std::string>{"0"});
  EXPECT_EQ(Servers().size(), 2u);
  ASSERT_TRUE(Pump([&] { return a.rec.Has("disconnected"); }));
}

// A bare ENet peer speaking protocol version 1, as a game from before the cluster does.
class OldClient {
 public:
  explicit OldClient(uint16_t port) {
    host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    peer_ = enet_host_connect(host_, &address, kChannelCount, 1);
  }
  ~OldClient() {
    enet_peer_reset(peer_);
    enet_host_destroy(host_);
  }
  void Service() {
    ENetEvent ev;
    while (enet_host_service(host_, &ev, 0) > 0) {
      if (ev.type == ENET_EVENT_TYPE_CONNECT) connected = true;
      if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
        received.emplace_back(ev.packet->data, ev.packet->data + ev.packet->dataLength);
        enet_packet_destroy(ev.packet);
      }
    }
  }
  void Send(const Message& m) {
    auto bytes = Encode(m, 1);
    enet_peer_send(peer_, kReliableChannel,
                   enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host_);
  }
  bool connected = false;
  std::vector<std::vector<uint8_t>> received;

 private:
  ENetHost* host_;
  ENetPeer* peer_;
};

TEST_F(ClusterTest, AClientOfTheOldProtocolIsToldWhereTheRoomIsInsteadOfARedirect) {
  TestClient& a = InRoom("a", "5", 0);
  int host = HostOf("5");
  ASSERT_GE(host, 0);
  OldClient old(servers_[(host + 1) % 3]->port());
  ASSERT_TRUE(Pump([&] {
    old.Service();
    return old.connected;
  }));
  old.Send(Hello{"old", {}});
  old.Send(JoinOrCreateRoom{"5", {10, true, true}});
  ASSERT_TRUE(Pump([&] {
    old.Service();
    return old.received.size() >= 2;
  }));
  for (const auto& packet : old.received) EXPECT_EQ(packet[0], 1) << "answered in version 1";
  auto welcome = Decode(old.received[0]);
  ASSERT_TRUE(welcome && std::holds_alternative<Welcome>(*welcome));
  auto failed = Decode(old.received[1]);
  ASSERT_TRUE(failed && std::holds_alternative<OperationFailed>(*failed));
  EXPECT_EQ(std::get<OperationFailed>(*failed).code, ErrorCode::kRoomOnOtherServer);
  EXPECT_NE(std::get<OperationFailed>(*failed).message.find(Address(host)), std::string::npos);
  EXPECT_EQ(a.client.room().players.size(), 1u);

  // In a room of its own server it hears the room's traffic in its own version too, while a
  // newer client in the same room gets the same messages as ever.
  std::size_t mine = (host + 1) % 3;
  old.Send(JoinOrCreateRoom{"old", {10, true, true}});
  ASSERT_TRUE(Pump([&] {
    old.Service();
    return old.received.size() >= 3;
  }));
  auto joined = Decode(old.received[2]);
  ASSERT_TRUE(joined && std::holds_alternative<JoinedRoom>(*joined));
  TestClient& b = InRoom("b", "old", mine);
  EXPECT_EQ(b.client.room().players.size(), 2u);
  EXPECT_EQ(b.client.room().players[0].nickname, "old");
  ASSERT_TRUE(Pump([&] {
    old.Service();
    return old.received.size() >= 4;
  }));
  for (const auto& packet : old.received) EXPECT_EQ(packet[0], 1);
  auto entered = Decode(old.received[3]);
  ASSERT_TRUE(entered && std::holds_alternative<PlayerEntered>(*entered));
  EXPECT_EQ(std::get<PlayerEntered>(*entered).player.nickname, "b");
}

// A carcity-server process, so that it can be killed without a goodbye.
TEST_F(ClusterTest, AKilledServerVanishesWithinTheTimeToLiveAndItsPlayersAreDisconnected) {
  uint16_t port = FreePort(SOCK_DGRAM);
  ASSERT_NO_FATAL_FAILURE(SpawnServerProcess(port));
  pid_t& pid = process_;

  TestClient& watcher = InLobby("watcher", 1);
  TestClient& a = InRoom("a", "9", 0);              // its weight sends the room to the process
  a.client.SetReconnectPolicy({.enabled = false});  // here: that the connection ends
  auto where = redis_.Query({"HGET", "carcity:room:9", "address"});
  ASSERT_EQ(where, std::vector<std::string>{"127.0.0.1:" + std::to_string(port)});
  ASSERT_TRUE(Pump([&] { return Lists(watcher.client, "9", 1); }));

  Reap(pid, SIGKILL);
  auto killed = std::chrono::steady_clock::now();
  ASSERT_TRUE(Pump([&] { return !Listed(watcher.client, "9"); }, 3 * kTtlMs));
  auto vanished = std::chrono::steady_clock::now() - killed;
  ASSERT_TRUE(Pump([&] { return a.rec.Has("disconnected"); }, 10000));
  EXPECT_EQ(Servers().size(), 3u);
  std::printf("room of the killed server left the lobby after %lld ms (time to live %u ms)\n",
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(vanished).count()),
              kTtlMs);
}

// Two players whose room lived on a server that was killed get back into one room of that name
// through the servers they first came to, instead of trying only the dead one until they give up.
TEST_F(ClusterTest, PlayersOfAKilledServerGetBackIntoTheirRoomThroughAnotherServer) {
  uint16_t port = FreePort(SOCK_DGRAM);
  ASSERT_NO_FATAL_FAILURE(SpawnServerProcess(port));
  pid_t& pid = process_;

  std::vector<TestClient*> players;
  for (std::size_t server : {0u, 1u}) {
    TestClient& c = Connected(server == 0 ? "a" : "b", server);
    // A dead link and a dead server are noticed within a second here.
    c.client.SetPeerTimeout(1000);
    c.client.SetConnectTimeout(500);
    c.client.SetReconnectPolicy({.enabled = true, .first_delay_ms = 100, .max_delay_ms = 400});
    ASSERT_TRUE(c.client.JoinOrCreateRoom("9", {10, true, true}));
    ASSERT_TRUE(Pump([&] { return c.client.InRoom(); }));
    EXPECT_EQ(c.client.sockets_opened(), 2u);  // sent on to the process by its weight
    players.push_back(&c);
  }
  TestClient& a = *players[0];
  TestClient& b = *players[1];
  ASSERT_TRUE(Pump([&] { return a.client.room().players.size() == 2; }));
  ASSERT_EQ(redis_.Query({"HGET", "carcity:room:9", "address"}),
            std::vector<std::string>{"127.0.0.1:" + std::to_string(port)});

  Reap(pid, SIGKILL);
  ASSERT_TRUE(Pump([&] { return a.client.reconnecting() && b.client.reconnecting(); }, 5000));
  ASSERT_TRUE(Pump(
      [&] {
        return a.client.InRoom() && b.client.InRoom() && a.client.room().players.size() == 2 &&
               b.client.room().players.size() == 2;
      },
      15000))
      << "a: " << static_cast<int>(a.client.state())
      << ", b: " << static_cast<int>(b.client.state());
  EXPECT_EQ(a.client.room().name, "9");
  EXPECT_FALSE(a.rec.Has("disconnected"));
  EXPECT_FALSE(b.rec.Has("disconnected"));
  EXPECT_EQ(a.rec.Count("joined_room"), 1);  // the game saw its one join, then a reconnection
  int host = HostOf("9");
  EXPECT_GE(host, 0) << "the room lives on one of the servers that are left";
}

TEST(RedisUrlTest, ParsesTheDirectoryAddress) {
  struct Case {
    const char* url;
    bool ok;
    const char* host;
    int port, db;
  } cases[] = {
      {"redis://127.0.0.1:6380", true, "127.0.0.1", 6380, 0},
      {"redis://cache.local:7000/3", true, "cache.local", 7000, 3},
      {"redis://cache.local", true, "cache.local", 6379, 0},
      {"http://cache.local:6379", false, "", 0, 0},
      {"redis://:6379", false, "", 0, 0},
      {"redis://h:0", false, "", 0, 0},
      {"redis://h:70000", false, "", 0, 0},
      {"redis://h:6379/x", false, "", 0, 0},
      {"redis://user:pw@h:6379", false, "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    std::string why;
    auto u = ParseRedisUrl(c.url, &why);
    ASSERT_EQ(u.has_value(), c.ok) << why;
    if (!u) {
      EXPECT_FALSE(why.empty());
      continue;
    }
    EXPECT_EQ(u->host, c.host);
    EXPECT_EQ(u->port, c.port);
    EXPECT_EQ(u->db, c.db);
  }
}

TEST(ClusterConfigTest, AServerInAClusterNeedsAPublicAddressAndAGoodUrl) {
  Log log;
  for (auto [url, address] : {std::pair{"redis://127.0.0.1:1", ""}, {"nonsense", "127.0.0.1"}}) {
    ServerOptions o;
    o.bind = "127.0.0.1";
    o.port = 0;
    o.directory.url = url;
    o.directory.public_address = address;
    Server s(log, o);
    std::string why;
    EXPECT_FALSE(s.Start(&why)) << url;
    EXPECT_FALSE(why.empty());
  }
}

}  // namespace
}  // namespace carcity::net::testing

namespace carcity::net::testing {
namespace {

TEST(ClusterWithoutRedisTest, AnUnreachableDirectoryIsLoggedOnceAndJoinsFailClearly) {
  Log log;
  ServerOptions o;
  o.directory.url = "redis://127.0.0.1:" + std::to_string(FreePort(SOCK_STREAM));  // nobody
  o.directory.public_address = "127.0.0.1";
  auto server = EmbeddedServer::Start(log, 0, o);
  ASSERT_TRUE(server);
  TestClient c;
  ASSERT_TRUE(c.client.Connect("127.0.0.1", server->port()));
  auto pump = [&](const std::function<bool()>& done, int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      c.client.Service();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  };
  ASSERT_TRUE(pump([&] { return c.client.IsConnectedAndReady(); }, 3000));
  ASSERT_TRUE(c.client.JoinOrCreateRoom("1", {10, true, true}));
  ASSERT_TRUE(pump([&] { return c.rec.Has("join_failed"); }, 3000));
  EXPECT_EQ(c.rec.failures.back().first, ErrorCode::kDirectoryUnavailable);
  pump([] { return false; }, 1200);  // a few more attempts to connect
  EXPECT_EQ(log.Count("unreachable"), 1u);
  EXPECT_EQ(log.Count("room directory"), 1u);
}

}  // namespace
}  // namespace carcity::net::testing
