/*
 * Builds a fresh cluster for each test and drives it from the test's thread. SetUp starts Redis
 * first, since the servers need its URL, then three servers, and waits until all have registered.
 * Tests add clients through Connected, InLobby and InRoom, which wait in Pump; it services the
 * clients only, so the servers have to run by themselves. HostOf and Servers ask Redis directly,
 * which shows the directory's state and not a server's view of it.
 */
#pragma once
// A real redis-server on a free port in a temporary folder, room servers that share it as their
// room directory (in this process, or as carcity-server processes that a test may kill), and
// clients on any of them. Without redis-server installed the tests that need it are skipped.
#include "platform/net/net_harness.h"
#include "platform/net/redis_process.h"

namespace carcity::net::testing {

class ClusterFixture : public ::testing::Test {
 protected:
  static constexpr uint32_t kTtlMs = 1500;

  void SetUp() override {
    if (RedisProcess::Binary().empty()) {
      GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it): "
                      "the cluster tests cannot run";
    }
    ASSERT_TRUE(redis_.Start()) << "redis-server did not start";
    for (int i = 0; i < 3; ++i) StartServer();
    ASSERT_TRUE(Pump([&] { return Servers().size() == 3; })) << "servers did not register";
  }

  ServerOptions ClusterOptions(double weight = 1) const {
    ServerOptions o;
    o.io_threads = 1;
    o.directory.url = redis_.url();
    o.directory.public_address = "127.0.0.1";
    o.directory.weight = weight;
    o.directory.ttl_ms = kTtlMs;
    // 1500 / 5 = 300 ms, so an entry is renewed several times within its time to live and one late
    // heartbeat does not drop the server.
    o.directory.heartbeat_ms = kTtlMs / 5;
    o.directory.list_interval_ms = list_interval_ms_;
    return o;
  }
  void StartServer(double weight = 1) {
    // The log goes in together with its server, so logs_[i] belongs to servers_[i].
    logs_.push_back(std::make_unique<Log>());
    servers_.push_back(EmbeddedServer::Start(*logs_.back(), 0, ClusterOptions(weight)));
    ASSERT_TRUE(servers_.back()) << "server did not start";
  }
  std::string Address(std::size_t i) const {
    return "127.0.0.1:" + std::to_string(servers_[i]->port());
  }

  std::vector<std::string> Servers() const { return redis_.Query({"SMEMBERS", "carcity:servers"}); }
  // Index of the in-process server that the directory says holds `room`, or -1.
  int HostOf(const std::string& room) const {
    auto r = redis_.Query({"HGET", "carcity:room:" + room, "address"});
    for (std::size_t i = 0; i < servers_.size(); ++i)
      if (servers_[i] && !r.empty() && r[0] == Address(i)) return static_cast<int>(i);
    return -1;
  }

  // The reference stays valid as more clients are added, because the vector holds pointers.
  TestClient& Connected(const std::string& nickname, std::size_t server) {
    clients_.push_back(std::make_unique<TestClient>());
    TestClient& c = *clients_.back();
    c.client.SetNickname(nickname);
    EXPECT_TRUE(c.client.Connect("127.0.0.1", servers_[server]->port()));
    EXPECT_TRUE(Pump([&] { return c.client.IsConnectedAndReady(); })) << nickname;
    return c;
  }
  TestClient& InLobby(const std::string& nickname, std::size_t server) {
    TestClient& c = Connected(nickname, server);
    EXPECT_TRUE(c.client.JoinLobby());
    EXPECT_TRUE(Pump([&] { return c.client.InLobby(); }));
    return c;
  }
  // The client may end up on another server than `server`, if the directory places the room there.
  TestClient& InRoom(const std::string& nickname, const std::string& room, std::size_t server) {
    TestClient& c = Connected(nickname, server);
    EXPECT_TRUE(c.client.JoinOrCreateRoom(room, {10, true, true}));
    EXPECT_TRUE(Pump([&] { return c.client.InRoom(); })) << nickname;
    return c;
  }

  bool Pump(const std::function<bool()>& done, int timeout_ms = 4000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < until) {
      for (auto& c : clients_) c->client.Service();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  void Settle(int ms) {
    Pump([] { return false; }, ms);
  }

  // Read when a server's options are built, so a derived fixture must set it before SetUp, as in
  // its constructor.
  uint32_t list_interval_ms_ = 100;
  // Members are destroyed in reverse order: clients, servers, logs, then Redis, so each log
  // outlives the server writing to it.
  RedisProcess redis_;
  std::vector<std::unique_ptr<Log>> logs_;
  std::vector<std::unique_ptr<EmbeddedServer>> servers_;
  std::vector<std::unique_ptr<TestClient>> clients_;
};

}  // namespace carcity::net::testing
