// The server against floods of connection requests, room hoarding and a lossy link, each run
// against a live server on loopback.
#include <atomic>

#include "platform/net/connect_flood.h"
#include "platform/net/lossy_proxy.h"
#include "platform/net/net_harness.h"

namespace carcity::net::testing {
namespace {

using Clock = std::chrono::steady_clock;

class DefencesTest : public NetFixture {
 protected:
  TestClient& ConnectFrom(const std::string& nickname, const std::string& local) {
    TestClient& c = NewClient();
    c.client.SetNickname(nickname);
    c.client.SetLocalAddress(local);
    EXPECT_TRUE(c.client.Connect("127.0.0.1", server_->port()));
    return c;
  }
};

// A small server (512 peer slots, 128 of them for handshakes) so that a short flood is enough
// to fill every slot when requests are not held to a budget.
TEST_P(DefencesTest, ConnectionFloodLeavesRoomForPlayers) {
  server_.reset();
  ServerOptions options;
  options.max_peers = 512;
  options.handshake.total = 128;
  options.handshake.flood_quiet_ms = 300;
  StartServer(options);

  ConnectFloodOptions flood;
  flood.server_port = server_->port();
  flood.addresses = 200;
  flood.per_second = 1000;
  flood.seconds = 2.5;
  std::atomic<long> sent{-1};
  std::thread flooder([&] { sent = SendConnectFlood(flood); });
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // every slot taken by now

  const int kPlayers = 40;
  auto start = Clock::now();
  std::vector<TestClient*> players;
  for (int i = 0; i < kPlayers; ++i)
    players.push_back(&ConnectFrom("p" + std::to_string(i), "127.0.7." + std::to_string(i + 1)));
  std::vector<double> connect_s(kPlayers, -1);
  Pump(
      [&] {
        bool all = true;
        for (int i = 0; i < kPlayers; ++i) {
          if (connect_s[i] < 0 && players[i]->client.IsConnectedAndReady())
            connect_s[i] = std::chrono::duration<double>(Clock::now() - start).count();
          all = all && connect_s[i] >= 0;
        }
        return all;
      },
      6000);
  int in_time = 0;
  for (double s : connect_s) in_time += s >= 0 && s <= 5.0;
  EXPECT_GE(in_time, kPlayers * 95 / 100);
  flooder.join();
  EXPECT_EQ(sent.load(), 2500);

  // Once the flood is over a newcomer gets in at once.
  TestClient& late = ConnectFrom("late", "127.0.8.1");
  EXPECT_TRUE(Pump([&] { return late.client.IsConnectedAndReady(); }, 1000));
  EXPECT_GT(server_->handshake_stats().refused + server_->handshake_stats().evicted, 1000u);
  // One line when it starts and one when it is over, not one per request.
  ASSERT_TRUE(Pump([&] { return server_log_.Count("connection flood over") == 1; }, 2000));
  EXPECT_EQ(server_log_.Count("connection flood"), 2u);
  EXPECT_LT(server_log_.Lines().size(), 200u);
  for (auto* p : players) EXPECT_TRUE(p->client.IsConnectedAndReady());
}

// Players connecting all in the same moment, three times as many as the half-open budget: the
// first ones complete within a round trip and free their places, the others are let in on their
// resends; nobody is cut off.
TEST_P(DefencesTest, ABurstOfPlayersBeyondTheBudgetAllGetIn) {
  server_.reset();
  ServerOptions options;
  options.handshake.total = 16;
  StartServer(options);
  const int kPlayers = 48;
  std::vector<TestClient*> players;
  for (int i = 0; i < kPlayers; ++i) {
    players.push_back(&ConnectFrom("b" + std::to_string(i),
                                   "127.0.9." + std::to_string(i / 4 + 1)));  // four an address
  }
  EXPECT_TRUE(Pump(
      [&] {
        for (auto* p : players)
          if (!p->client.IsConnectedAndReady()) return false;
        return true;
      },
      5000));
  auto stats = server_->handshake_stats();
  EXPECT_GT(stats.refused, 0u);  // the burst went beyond the budget
  EXPECT_EQ(stats.evicted, 0u);
  for (auto* p : players) EXPECT_FALSE(p->rec.Has("disconnected")) << p->client.nickname();
}

TEST_P(DefencesTest, OneAddressCannotHoldEveryRoom) {
  std::vector<TestClient*> hoarders;
  for (std::size_t i = 0; i <= kMaxRoomsPerAddress; ++i) {
    TestClient& c = ConnectFrom("h" + std::to_string(i), "127.0.9.1");
    ASSERT_TRUE(Pump([&] { return c.client.IsConnectedAndReady(); }));
    c.client.CreateRoom("h" + std::to_string(i));
    hoarders.push_back(&c);
  }
  TestClient& refused = *hoarders.back();
  ASSERT_TRUE(Pump([&] { return refused.rec.Has("create_failed"); }));
  for (std::size_t i = 0; i < kMaxRoomsPerAddress; ++i)
    EXPECT_TRUE(hoarders[i]->client.InRoom()) << i;
  ASSERT_EQ(refused.rec.failures.size(), 1u);
  EXPECT_EQ(refused.rec.failures[0].first, ErrorCode::kServerFull);
  EXPECT_EQ(refused.rec.failures[0].second,
            "your address already has " + std::to_string(kMaxRoomsPerAddress) + " rooms");

  // Another address is not held back, and joining the hoarder's rooms is still allowed.
  TestClient& other = ConnectFrom("other", "127.0.9.2");
  ASSERT_TRUE(Pump([&] { return other.client.IsConnectedAndReady(); }));
  other.client.CreateRoom("mine");
  ASSERT_TRUE(Pump([&] { return other.client.InRoom(); }));
  refused.client.JoinRoom("h0");
  ASSERT_TRUE(Pump([&] { return refused.client.InRoom(); }));

  // A room that goes away gives its place back.
  refused.client.LeaveRoom();
  hoarders[1]->client.LeaveRoom();
  ASSERT_TRUE(
      Pump([&] { return refused.rec.Has("left_room") && hoarders[1]->rec.Has("left_room"); }));
  refused.client.CreateRoom("again");
  EXPECT_TRUE(Pump([&] { return refused.client.InRoom(); }));
}

TEST_P(DefencesTest, OnePlayerCreatesOnlyAFewRoomsAMinute) {
  TestClient& c = ConnectFrom("churn", "127.0.10.1");
  ASSERT_TRUE(Pump([&] { return c.client.IsConnectedAndReady(); }));
  for (uint32_t i = 0; i < kRoomCreationsPerMinute; ++i) {
    c.client.CreateRoom("c" + std::to_string(i));
    ASSERT_TRUE(Pump([&] { return c.client.InRoom(); })) << i;
    c.client.LeaveRoom();
    ASSERT_TRUE(Pump([&] { return !c.client.InRoom() && c.client.IsConnectedAndReady(); })) << i;
  }
  c.client.CreateRoom("one too many");
  ASSERT_TRUE(Pump([&] { return c.rec.Has("create_failed"); }));
  ASSERT_EQ(c.rec.failures.size(), 1u);
  EXPECT_EQ(c.rec.failures[0].first, ErrorCode::kServerFull);
  EXPECT_NE(c.rec.failures[0].second.find("too many rooms created"), std::string::npos);
  // Joining an existing room is not creating one.
  TestClient& host = ConnectFrom("host", "127.0.10.2");
  ASSERT_TRUE(Pump([&] { return host.client.IsConnectedAndReady(); }));
  host.client.CreateRoom("open");
  ASSERT_TRUE(Pump([&] { return host.client.InRoom(); }));
  c.client.JoinRoom("open");
  EXPECT_TRUE(Pump([&] { return c.client.InRoom(); }));
}

INSTANTIATE_TEST_SUITE_P(Server, DefencesTest, ::testing::Values(0, 2), IoThreadsName);

// Two players through a relay that loses 20% of datagrams each way and delays them 50 ± 10 ms:
// both stay connected and every reliable call arrives once, in order.
class LossyLinkTest : public NetFixture {};

TEST_P(LossyLinkTest, PlayersStayAndCallsArriveInOrder) {
  LossyLinkOptions link;
  link.server_port = server_->port();
  link.loss_to_server = link.loss_to_client = 0.2;
  link.delay_ms = 50;
  link.jitter_ms = 10;
  LossyProxy proxy(link);
  ASSERT_TRUE(proxy.Start());
  TestClient& a = NewClient();
  TestClient& b = NewClient();
  for (TestClient* c : {&a, &b}) {
    c->client.SetNickname(c == &a ? "a" : "b");
    ASSERT_TRUE(c->client.Connect("127.0.0.1", proxy.port()));
  }
  // Connecting and joining take a few resends at this loss.
  bool asked[2] = {false, false};
  ASSERT_TRUE(Pump(
      [&] {
        for (int i = 0; i < 2; ++i) {
          TestClient* c = i == 0 ? &a : &b;
          if (!asked[i] && c->client.state() == ClientState::kOnMaster)
            asked[i] = c->client.JoinOrCreateRoom("lossy", {4, true, true});
        }
        if (!a.client.InRoom() || !b.client.InRoom()) return false;
        if (a.client.room().players.size() != 2 || b.client.room().players.size() != 2)
          return false;
        return true;
      },
      20000));
  int32_t view = a.client.Instantiate("Probe", {});
  ASSERT_TRUE(Pump([&] { return b.client.FindView(view); }, 10000));

  const int kCalls = 40;  // 4 s at 10 a second
  auto next = Clock::now();
  int sent = 0;
  ASSERT_TRUE(Pump(
      [&] {
        if (sent < kCalls && Clock::now() >= next) {
          a.client.Rpc(view, "Seq", RpcTarget::kAll, {int32_t{sent++}});
          next += std::chrono::milliseconds(100);
        }
        return a.rec.rpcs.size() == kCalls && b.rec.rpcs.size() == kCalls;
      },
      20000));
  for (TestClient* c : {&a, &b}) {
    for (int i = 0; i < kCalls; ++i)
      EXPECT_EQ(std::get<int32_t>(c->rec.rpcs[i].args.at(0)), i) << (c == &a ? "a" : "b");
    EXPECT_FALSE(c->rec.Has("disconnected"));
  }
  auto counts = proxy.counts();
  EXPECT_GT(counts.lost_to_server, 0u);
  EXPECT_GT(counts.lost_to_client, 0u);
}

INSTANTIATE_TEST_SUITE_P(Server, LossyLinkTest, ::testing::Values(2), IoThreadsName);

}  // namespace
}  // namespace carcity::net::testing
