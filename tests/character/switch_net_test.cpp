// Two Worlds in one room: the owner's weapon switch reaches the other copy of its character
// through one "SwitchWeapons" call, and both hold the same weapon afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "character/character_template.h"
#include "character/third_person_controller.h"
#include "character/weapon.h"
#include "content/combat_models.h"
#include "platform/net/server.h"
#include "platform/net/world_link.h"
#include "platform/physics/collider.h"

namespace carcity {
namespace {

struct Peer {
  std::unique_ptr<World> world = std::make_unique<World>();
  NetworkService* net = nullptr;
  explicit Peer(uint16_t port) {
    world->resources().AddPrefab(
        "Player", Prefab{"Player", [](World& w) {
                           CharacterParts pc = BuildCharacter(w, {0, 0.02f, 0});
                           BuildWeaponRack(w, pc.controller);
                           // Each client holds its own unlocks; the scene unlocks the
                           // same slots on both here.
                           for (int id : {kPistolId, kShotgunId})
                             pc.controller->Weapons[static_cast<size_t>(id)]->Unlocked = true;
                           return pc.root;
                         }});
    world->RegisterScene(1, "Range", [](World& w, Scene&) {
      GameObject* g = w.CreateGameObject("Ground");
      g->transform()->SetPosition({0, -0.5f, 0});
      g->AddComponent<BoxCollider>()->size = {50, 1, 50};
    });
    world->LoadSceneNow("Range");
    net = &Network(*world);
    net->serverPort = port;
  }
  ThirdPersonController* Character() { return world->FindObjectOfType<ThirdPersonController>(); }
};

class SwitchNetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = net::EmbeddedServer::Start(serverLog, 0);
    ASSERT_TRUE(server);
  }
  bool Frames(const std::function<bool()>& done, int timeoutMs = 3000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      for (auto& p : peers) p->world->Frame(0.02f);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
  }
  Peer& Join(const char* nick) {
    peers.push_back(std::make_unique<Peer>(server->port()));
    Peer& p = *peers.back();
    p.net->Connect(nick);
    EXPECT_TRUE(Frames([&] { return p.net->client().IsConnectedAndReady(); }));
    p.net->client().JoinOrCreateRoom("1");
    EXPECT_TRUE(Frames([&] { return p.net->client().InRoom(); }));
    return p;
  }
  Log serverLog;
  std::unique_ptr<net::EmbeddedServer> server;
  std::vector<std::unique_ptr<Peer>> peers;
};

TEST_F(SwitchNetTest, BothCopiesHoldTheSameWeaponAfterEachSwitch) {
  Peer& a = Join("a");
  Peer& b = Join("b");
  ASSERT_NE(a.net->Instantiate("Player", {0, 0.02f, 0}, Quaternion::identity()), nullptr);
  ASSERT_TRUE(Frames([&] { return b.Character() != nullptr; }));
  ThirdPersonController* mine = a.Character();
  ThirdPersonController* copy = b.Character();
  ASSERT_FALSE(copy->IsOwner());
  a.world->Frame(0.02f);

  // next: pistol; next: over the locked rifle to the shotgun; previous: back over it to the
  // pistol; next: shotgun; next: past the last, unarmed.
  const int expected[] = {kPistolId, kShotgunId, kPistolId, kShotgunId, -1};
  const int steps[] = {+1, +1, -1, +1, +1};
  for (int i = 0; i < 5; ++i) {
    steps[i] > 0 ? mine->_NextWeapon() : mine->_PreviousWeapon();
    EXPECT_EQ(mine->WeaponID, expected[i]) << "the sender switches at once";
    ASSERT_TRUE(Frames([&] { return copy->WeaponID == expected[i]; })) << "step " << i;
    for (int s = 0; s < 3; ++s)
      EXPECT_EQ(copy->Weapons[static_cast<size_t>(s)]->gameObject()->activeSelf(),
                s == expected[i]);
  }
  // Settled: nothing more arrives, and no call was refused as malformed.
  Frames([] { return false; }, 100);
  EXPECT_EQ(mine->WeaponID, -1);
  EXPECT_EQ(copy->WeaponID, -1);
  EXPECT_FALSE(copy->WeaponInUse);
  EXPECT_EQ(a.world->log().Count("SwitchWeapons"), 0);
  EXPECT_EQ(b.world->log().Count("SwitchWeapons"), 0);
}

}  // namespace
}  // namespace carcity
