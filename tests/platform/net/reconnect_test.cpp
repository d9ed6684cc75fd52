// Dropped connections between Worlds through a real server: a player's character and car wait in
// its seat and come back as they were; a restarted server is joined again by the room's name;
// a dropped master hands its role on and its objects stay.
#include "platform/net/lossy_proxy.h"
#include "platform/net/world_harness.h"

namespace carcity::testing {
namespace {

// Counts what the game would show.
struct Shown : public net::ClientListener {
  int reconnecting = 0, resumed = 0, rejoined = 0;
  std::vector<std::pair<int32_t, bool>> away;
  void OnReconnecting(std::string_view) override { ++reconnecting; }
  void OnReconnected(bool r) override { ++(r ? resumed : rejoined); }
  void OnPlayerAwayChanged(const net::Player& p) override { away.emplace_back(p.actor, p.away); }
  std::vector<std::string> entered, left;
  void OnPlayerEnteredRoom(const net::Player& p) override { entered.push_back(p.nickname); }
  void OnPlayerLeftRoom(const net::Player& p) override { left.push_back(p.nickname); }
};

class ReconnectTest : public WorldFixture {
 protected:
  void SetUp() override {
    net::ServerOptions options;
    options.limits.seat_keep_ms = 1500;
    StartServer(options);
  }
  // `p` owns a character and a car, with a buffered call on each.
  void CharacterAndCar(WorldPeer& p, GameObject*& character, GameObject*& car) {
    character = p.net->Instantiate("Character", {1, 0, 0}, Quaternion::identity());
    car = p.net->Instantiate("Car", {5, 2, -22}, Quaternion::identity());
    ASSERT_TRUE(character && car);
    character->GetComponent<NetworkView>()->RPC("Hit", net::RpcTarget::kAllBuffered, {int32_t{1}});
    car->GetComponent<NetworkView>()->RPC("Hit", net::RpcTarget::kAllBuffered, {int32_t{2}});
  }
  static int32_t ViewOf(GameObject* go) { return go->GetComponent<NetworkView>()->viewID; }
};

TEST_F(ReconnectTest, ADroppedPlayerComesBackToItsCharacterAndCar) {
  WorldPeer& a = Add();
  WorldPeer& b = Add();
  Join(a, "a");
  Join(b, "b");
  Shown aShown, bShown;
  a.client().AddListener(&aShown);
  b.client().AddListener(&bShown);
  GameObject *character, *car;
  CharacterAndCar(a, character, car);
  int32_t charView = ViewOf(character), carView = ViewOf(car);
  ASSERT_TRUE(Frames(
      [&] { return b.Object(carView) && b.TargetOf(b.Object(carView))->calls.size() == 1; }));
  GameObject* bCar = b.Object(carView);
  GameObject* bCharacter = b.Object(charView);
  int32_t actor = a.actor();
  // Time to look at the room while a is away.
  a.client().SetReconnectPolicy({.first_delay_ms = 600});

  a.client().DropConnection();
  ASSERT_TRUE(Frames([&] { return bShown.away.size() == 1; }));
  EXPECT_EQ(bShown.away[0], std::make_pair(actor, true));
  EXPECT_EQ(aShown.reconnecting, 1);
  EXPECT_EQ(a.net->statusText(), "reconnecting");
  EXPECT_FALSE(a.net->LoadLevel("City")) << "the room's scene is not loaded alone";
  EXPECT_EQ(a.net->Instantiate("Car", {}, Quaternion::identity()), nullptr);
  // Nothing went anywhere meanwhile; b calls on a's car while a is away.
  EXPECT_EQ(a.Object(carView), car);
  EXPECT_EQ(b.Object(carView), bCar);
  b.Object(carView)->GetComponent<NetworkView>()->RPC("Hit", net::RpcTarget::kAllBuffered,
                                                      {int32_t{9}});

  ASSERT_TRUE(Frames([&] { return aShown.resumed == 1; }));
  EXPECT_EQ(a.net->statusText(), "");
  EXPECT_EQ(a.actor(), actor);
  // The very same objects under the same ids, still a's; nothing built twice on either side.
  EXPECT_EQ(a.Object(charView), character);
  EXPECT_EQ(a.Object(carView), car);
  EXPECT_TRUE(car->GetComponent<NetworkView>()->isMine());
  EXPECT_EQ(a.Targets().size(), 2u);
  EXPECT_EQ(b.Object(carView), bCar);
  EXPECT_EQ(b.Object(charView), bCharacter);
  EXPECT_EQ(b.Targets().size(), 2u);
  EXPECT_FALSE(bCar->GetComponent<NetworkView>()->isMine());
  // The call made while a was away reached it, and the one it had already got did not come again.
  auto& calls = a.TargetOf(car)->calls;
  ASSERT_TRUE(Frames([&] { return !calls.empty() && calls.back() == "Hit 9"; }));
  EXPECT_EQ(calls, (std::vector<std::string>{"Hit 2", "Hit 9"}));
  ASSERT_TRUE(Frames([&] { return bShown.away.size() == 2; }));
  EXPECT_EQ(bShown.away[1], std::make_pair(actor, false));

  // The car still drives on b's screen: a's poses go out again.
  car->transform()->SetPosition({40, 2, -22});
  ASSERT_TRUE(Frames(
      [&] { return (bCar->transform()->position() - Vector3(40, 2, -22)).magnitude() < 0.01f; }));

  // A late joiner sees the same room: both objects with every buffered call.
  WorldPeer& c = Add();
  Join(c, "c");
  ASSERT_TRUE(Frames(
      [&] { return c.Object(carView) && c.TargetOf(c.Object(carView))->calls.size() == 2; }));
  EXPECT_EQ(c.TargetOf(c.Object(charView))->calls, std::vector<std::string>{"Hit 1"});
}

// The link goes silent (no goodbye on either side): each end times out by itself; the client
// comes back through a new path, possibly before the server noticed, and takes its seat back.
TEST_F(ReconnectTest, ALinkThatGoesSilentEndsInTheSameSeat) {
  net::ServerOptions options;
  options.limits.seat_keep_ms = 3000;
  options.limits.peer_timeout_ms = 400;
  server.reset();
  StartServer(options);
  net::LossyLinkOptions link;
  link.server_port = server->port();
  auto proxy = std::make_unique<net::LossyProxy>(link);
  ASSERT_TRUE(proxy->Start());
  link.listen_port = proxy->port();

  WorldPeer& a = Add();
  WorldPeer& b = Add();
  a.net->serverPort = proxy->port();
  a.client().SetPeerTimeout(400);
  Join(a, "a");
  Join(b, "b");
  Shown aShown;
  a.client().AddListener(&aShown);
  GameObject *character, *car;
  CharacterAndCar(a, character, car);
  int32_t carView = ViewOf(car);
  ASSERT_TRUE(Frames([&] { return b.Object(carView) != nullptr; }));
  GameObject* bCar = b.Object(carView);

  proxy.reset();  // every datagram lost from now on
  ASSERT_TRUE(Frames([&] { return aShown.reconnecting == 1; }, 3000));
  proxy = std::make_unique<net::LossyProxy>(link);
  ASSERT_TRUE(proxy->Start());
  ASSERT_TRUE(Frames([&] { return aShown.resumed == 1; }, 4000));
  EXPECT_EQ(a.Object(carView), car);
  EXPECT_EQ(b.Object(carView), bCar);
  EXPECT_EQ(b.Targets().size(), 2u);
  EXPECT_EQ(b.client().room().players.size(), 2u);
}

TEST_F(ReconnectTest, AfterAServerRestartTheRoomIsJoinedAgainByName) {
  WorldPeer& a = Add();
  WorldPeer& b = Add();
  Join(a, "a", "7");
  Join(b, "b", "7");
  Shown aShown, bShown;
  a.client().AddListener(&aShown);
  b.client().AddListener(&bShown);
  GameObject *character, *car;
  CharacterAndCar(a, character, car);
  GameObject* bOwn = b.net->Instantiate("Character", {3, 0, 0}, Quaternion::identity());
  ASSERT_TRUE(Frames([&] { return b.Targets().size() == 3 && a.Targets().size() == 3; }));

  uint16_t port = server->port();
  server->Stop();
  ASSERT_TRUE(Frames([&] { return aShown.reconnecting == 1 && bShown.reconnecting == 1; }));
  EXPECT_EQ(a.net->statusText(), "reconnecting");
  server.reset();
  StartServer({}, port);  // a fresh server: no seats, no rooms

  ASSERT_TRUE(Frames([&] { return aShown.rejoined == 1 && bShown.rejoined == 1; }, 15000));
  EXPECT_EQ(a.net->statusText(), "");
  EXPECT_EQ(a.client().room().name, "7");
  ASSERT_TRUE(Frames([&] {
    return a.client().room().players.size() == 2 && b.client().room().players.size() == 2;
  }));
  // Each heard the other leave the old room and come into the new one, once.
  ASSERT_TRUE(
      Frames([&] { return aShown.entered.size() == 1 && bShown.entered.size() == 1; }, 6000))
      << "a entered " << aShown.entered.size() << " left " << aShown.left.size() << ", b entered "
      << bShown.entered.size() << " left " << bShown.left.size();
  EXPECT_EQ(aShown.left, std::vector<std::string>{"b"});
  EXPECT_EQ(aShown.entered, std::vector<std::string>{"b"});
  EXPECT_EQ(bShown.left, std::vector<std::string>{"a"});
  EXPECT_EQ(bShown.entered, std::vector<std::string>{"a"});
  // Each keeps its own objects (the same ones, under their new ids) and sees the other's again;
  // the copies from before the restart are gone, so nothing is doubled.
  int32_t carView = ViewOf(car);
  EXPECT_EQ(a.Object(carView), car);
  EXPECT_EQ(a.Object(ViewOf(character)), character);
  EXPECT_TRUE(car->GetComponent<NetworkView>()->isMine());
  EXPECT_EQ(carView / net::kViewIdsPerActor, a.actor());
  ASSERT_TRUE(Frames([&] {
    return b.Object(carView) && b.Targets().size() == 3 && a.Targets().size() == 3 &&
           a.Object(ViewOf(bOwn));
  }));
  // b's copy of a's car got the call a had buffered on it, once; a's own did not get it again.
  ASSERT_TRUE(Frames([&] { return b.TargetOf(b.Object(carView))->calls.size() == 1; }));
  EXPECT_EQ(b.TargetOf(b.Object(carView))->calls[0], "Hit 2");
  EXPECT_EQ(a.TargetOf(car)->calls, std::vector<std::string>{"Hit 2"});
}

// No server comes back: one player gives up after its time, the other leaves meanwhile (the exit
// button). Both end outside the room with their objects gone, as after a leave.
TEST_F(ReconnectTest, GivingUpOrLeavingWhileReconnectingEndsOutsideTheRoom) {
  WorldPeer& a = Add();
  WorldPeer& b = Add();
  Join(a, "a");
  Join(b, "b");
  a.client().SetReconnectPolicy({.give_up_ms = 700});
  struct Ends : net::ClientListener {
    std::vector<std::string> seen;
    void OnLeftRoom() override { seen.push_back("left"); }
    void OnDisconnected(std::string_view) override { seen.push_back("disconnected"); }
  } aEnds, bEnds;
  a.client().AddListener(&aEnds);
  b.client().AddListener(&bEnds);
  GameObject *character, *car;
  CharacterAndCar(a, character, car);
  ASSERT_TRUE(Frames([&] { return b.Targets().size() == 2; }));
  server->Stop();
  ASSERT_TRUE(Frames([&] { return a.client().reconnecting() && b.client().reconnecting(); }));
  EXPECT_TRUE(b.client().LeaveRoom());
  ASSERT_TRUE(Frames([&] { return aEnds.seen.size() == 2 && bEnds.seen.size() == 2; }));
  std::vector<std::string> expected = {"left", "disconnected"};
  for (WorldPeer* p : {&a, &b}) {
    EXPECT_EQ(p->client().state(), net::ClientState::kDisconnected);
    EXPECT_TRUE(p->Targets().empty());
    EXPECT_EQ(p->net->statusText(), "");
  }
  EXPECT_EQ(aEnds.seen, expected);
  EXPECT_EQ(bEnds.seen, expected);
}

TEST_F(ReconnectTest, ADroppedMasterHandsItsRoleOnAndItsObjectsStay) {
  WorldPeer& a = Add();
  WorldPeer& b = Add();
  WorldPeer& c = Add();
  Join(a, "a");
  Join(b, "b");
  Join(c, "c");
  ASSERT_TRUE(a.client().IsMasterClient());
  a.client().SetReconnectPolicy({.enabled = false});  // a is gone for good
  GameObject *character, *car;
  CharacterAndCar(a, character, car);
  int32_t carView = ViewOf(car);
  GameObject* bCar = b.net->Instantiate("Car", {0, 2, 0}, Quaternion::identity());
  bCar->GetComponent<NetworkView>()->RPC("Hit", net::RpcTarget::kAllBuffered, {int32_t{5}});
  ASSERT_TRUE(Frames([&] { return c.Targets().size() == 3; }));

  a.client().DropConnection();
  ASSERT_TRUE(Frames([&] { return b.client().IsMasterClient(); }));
  // Every object and call stays, for the players there and for one who comes in now.
  WorldPeer& d = Add();
  Join(d, "d");
  ASSERT_TRUE(Frames([&] {
    return d.Targets().size() == 3 && d.Object(carView) && d.Object(ViewOf(bCar)) &&
           d.TargetOf(d.Object(ViewOf(bCar)))->calls.size() == 1 &&
           d.TargetOf(d.Object(carView))->calls.size() == 1;
  }));
  EXPECT_EQ(c.Targets().size(), 3u);
  EXPECT_EQ(d.client().room().players.size(), 4u) << "a's seat is kept";
  EXPECT_TRUE(d.client().FindPlayer(1)->away);
  EXPECT_EQ(c.client().master_client()->actor, b.actor());
  EXPECT_EQ(d.client().master_client()->actor, b.actor());

  // When a's time runs out its objects go, and the rest stay.
  ASSERT_TRUE(Frames([&] { return c.Targets().size() == 1 && d.Targets().size() == 1; }, 4000));
  EXPECT_NE(c.Object(ViewOf(bCar)), nullptr);
  EXPECT_EQ(c.TargetOf(c.Object(ViewOf(bCar)))->calls, std::vector<std::string>{"Hit 5"});
  EXPECT_EQ(c.client().room().players.size(), 3u);
}

}  // namespace
}  // namespace carcity::testing
