// The client inside Worlds: objects instantiated over the network, remote calls reaching
// components between frames, the room's scene load followed by every World.
#include "platform/net/world_link.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/net/server.h"

namespace carcity {
namespace {

// Takes calls by name (one argument) and as a receiver (several arguments).
class Target : public Component, public RpcReceiver {
  CARCITY_COMPONENT(Target)
 public:
  std::vector<std::string> calls;
  void Hit(int amount) {
    calls.push_back("Hit " + std::to_string(amount) + (world().time().frameCount > 0 ? "" : "?"));
  }
  bool OnRpc(std::string_view method, const net::Values& args, const net::Player& sender) override {
    if (method != "RPC_TakeDamage" || args.size() != 2) return false;
    calls.push_back("TakeDamage " + std::to_string(std::get<float>(args[0])) + " " +
                    std::get<std::string>(args[1]) + " from " + std::to_string(sender.actor));
    return true;
  }
};
CARCITY_METHODS(Target, .Add("Hit", &Target::Hit))

struct Peer {
  std::unique_ptr<World> world = std::make_unique<World>();
  NetworkService* net = nullptr;
  explicit Peer(uint16_t port) {
    world->resources().AddPrefab("Target", Prefab{"Target", [](World& w) {
                                                    GameObject* go = w.CreateGameObject("Target");
                                                    go->AddComponent<Target>();
                                                    return go;
                                                  }});
    for (int i : {1, 2})
      world->RegisterScene(i, i == 1 ? "Menu" : "City", [i](World& w, Scene&) {
        w.CreateGameObject(i == 1 ? "menuThing" : "cityThing");
      });
    world->LoadSceneNow("Menu");
    net = &Network(*world);
    net->serverPort = port;
    net->client().SetAutomaticallySyncScene(true);
  }
  Target* FindTarget() { return world->FindObjectOfType<Target>(); }
};

class WorldLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = net::EmbeddedServer::Start(serverLog, 0);
    ASSERT_TRUE(server);
  }
  Peer& Add() {
    peers.push_back(std::make_unique<Peer>(server->port()));
    return *peers.back();
  }
  // Steps every World a frame at a time until `done` holds.
  bool Frames(const std::function<bool()>& done, int timeoutMs = 3000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      for (auto& p : peers) p->world->Frame(0.016f);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
  }
  bool InRoom(Peer& p) { return p.net->client().InRoom(); }
  void Join(Peer& p, const char* nick) {
    p.net->Connect(nick);
    ASSERT_TRUE(Frames([&] { return p.net->client().IsConnectedAndReady(); }));
    p.net->client().JoinOrCreateRoom("1");
    ASSERT_TRUE(Frames([&] { return InRoom(p); }));
  }

  Log serverLog;
  std::unique_ptr<net::EmbeddedServer> server;
  std::vector<std::unique_ptr<Peer>> peers;
};

TEST_F(WorldLinkTest, ObjectsCallsAndScenesReachEveryWorld) {
  Peer& a = Add();
  Peer& b = Add();
  Join(a, "a");
  Join(b, "b");

  GameObject* mine = a.net->Instantiate("Target", {1, 2, 3}, Quaternion::identity());
  ASSERT_NE(mine, nullptr);
  auto* view = mine->GetComponent<NetworkView>();
  ASSERT_TRUE(view->isMine());
  ASSERT_TRUE(Frames([&] { return b.FindTarget() != nullptr; }));
  Target* theirs = b.FindTarget();
  EXPECT_FALSE(theirs->gameObject()->GetComponent<NetworkView>()->isMine());
  EXPECT_EQ(theirs->transform()->position(), Vector3(1, 2, 3));

  // A call by name with one argument, and one with several, to everybody.
  view->RPC("Hit", net::RpcTarget::kAllBuffered, {int32_t{7}});
  view->RPC("RPC_TakeDamage", net::RpcTarget::kAll, {25.f, std::string("b")});
  view->RPC("Nobody", net::RpcTarget::kOthers, {});
  Target* own = mine->GetComponent<Target>();
  ASSERT_TRUE(Frames([&] { return own->calls.size() == 2 && theirs->calls.size() == 2; }));
  std::vector<std::string> expected = {"Hit 7", "TakeDamage 25.000000 b from 1"};
  EXPECT_EQ(own->calls, expected);
  EXPECT_EQ(theirs->calls, expected);
  ASSERT_TRUE(Frames([&] { return b.world->log().Count("'Nobody' not found") == 1; }));

  // The master loads the city: every World follows, and a late joiner lands there too, with the
  // objects and buffered calls of the room.
  ASSERT_TRUE(a.net->LoadLevel("City"));
  ASSERT_TRUE(Frames([&] {
    return a.world->activeScene()->name() == "City" && b.world->activeScene()->name() == "City";
  }));
  EXPECT_EQ(a.world->Find("menuThing"), nullptr);
  Peer& c = Add();
  Join(c, "c");
  ASSERT_TRUE(Frames([&] { return c.world->activeScene()->name() == "City" && c.FindTarget(); }));
  ASSERT_TRUE(Frames([&] { return c.FindTarget()->calls.size() == 1; }));
  EXPECT_EQ(c.FindTarget()->calls[0], "Hit 7");
  EXPECT_NE(c.world->Find("cityThing"), nullptr);
  EXPECT_EQ(c.FindTarget()->gameObject()->scene(), c.world->activeScene())
      << "built in the new scene";

  // The owner leaves: its object goes everywhere.
  a.net->client().LeaveRoom();
  ASSERT_TRUE(Frames([&] { return !b.FindTarget() && !c.FindTarget(); }));
  // b is the master now: its load is followed; c, not master, may not load for the room.
  EXPECT_TRUE(b.net->client().IsMasterClient());
  EXPECT_FALSE(c.net->LoadLevel("Menu"));
  ASSERT_TRUE(b.net->LoadLevel("Menu"));
  ASSERT_TRUE(Frames([&] { return c.world->activeScene()->name() == "Menu"; }));
}

TEST_F(WorldLinkTest, InstantiateOutsideARoomOrOfAnUnknownTemplateGivesNothing) {
  Peer& a = Add();
  EXPECT_EQ(a.net->Instantiate("Target", {}, Quaternion::identity()), nullptr);
  Join(a, "a");
  EXPECT_EQ(a.net->Instantiate("NoSuchThing", {}, Quaternion::identity()), nullptr);
  EXPECT_EQ(a.world->log().Count("no template named NoSuchThing"), 1u);
}

}  // namespace
}  // namespace carcity
