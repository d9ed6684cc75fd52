#pragma once
// A real room server on a free loopback port and several client Worlds in one process, each
// with its own NetworkService, stepped a frame at a time together. Scenes: 1 "Menu" (empty),
// 2 "City" (flat ground), and whatever a test adds. The "NetCharacter" template is the on-foot
// character with a CPlayer (ten spawn points, six look variants, an overhead bar).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "character/advanced_ragdoll_controller.h"
#include "character/character_template.h"
#include "character/game_manager_and_ui.h"
#include "character/third_person_controller.h"
#include "online/c_player.h"
#include "online/c_player_template.h"
#include "online/kill_feed.h"
#include "platform/core/tags_layers.h"
#include "platform/net/server.h"
#include "platform/net/world_link.h"
#include "platform/physics/collider.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "profile/save_manager.h"

namespace carcity::testing {

inline Vector3 SpawnPointOf(int index) {
  return {3.f * index, 0.05f, 10};
}

inline GameObject* BuildNetCharacter(World& w) {
  CharacterParts pc = BuildCharacter(w, {0, 0.05f, 0});
  pc.root->tag = std::string(tags::PlayerLocal);
  std::vector<Vector3> spawns;
  for (int i = 0; i < 10; ++i) spawns.push_back(SpawnPointOf(i));
  CPlayer* p = AddNetworkedPlayer(w, pc.root, spawns);
  // A UI bar as well, whose fill the tests read.
  GameObject* bar = w.CreateGameObject("HealthBarImage", pc.root->transform());
  auto* image = bar->AddComponent<Image>();
  image->fillAmount = 1;
  p->healthBarImage = image;
  return pc.root;
}

struct Peer {
  std::unique_ptr<World> world;
  NetworkService* net = nullptr;
  int cityBuilds = 0;
  Peer(uint16_t port, const std::function<void(World&)>& extra, uint64_t seed) {
    world = std::make_unique<World>(seed);
    // A profile folder of its own for each client (and each test).
    world->dataFolder = ::testing::TempDir() + "carcity_online_" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                        std::to_string(seed);
    std::filesystem::remove_all(world->dataFolder);
    std::filesystem::create_directories(world->dataFolder);
    InstallUi(*world);
    world->resources().AddPrefab("NetCharacter", Prefab{"NetCharacter", BuildNetCharacter});
    world->RegisterScene(1, "Menu", [](World& w, Scene&) {
      w.CreateGameObject("SaveManager")->AddComponent<SaveManager>();
    });
    world->RegisterScene(2, "City", [this](World& w, Scene&) {
      ++cityBuilds;
      GameObject* g = w.CreateGameObject("Ground");
      g->layer = layers::Terrain;
      g->transform()->SetPosition({0, -0.5f, 0});
      g->AddComponent<BoxCollider>()->size = {200, 1, 200};
      // The HUD's death panel and the kill feed, as the city has them.
      GameObject* hud = w.CreateGameObject("GameManager");
      hud->tag = std::string(tags::GameManager);
      auto* game = hud->AddComponent<GameManagerAndUI>();
      game->deathPanel = w.CreateGameObject("DeathPanel", hud->transform());
      game->deathPanel->SetActive(false);
      GameObject* feed = w.CreateGameObject("KillFeed");
      feed->AddComponent<RectTransform>();
      feed->AddComponent<KillFeed>()->killListingItem =
          Prefab{"KillLine", [](World& w) {
                   GameObject* line = w.CreateGameObject("KillLine");
                   line->AddComponent<RectTransform>();
                   line->AddComponent<Text>();
                   return line;
                 }};
    });
    if (extra) extra(*world);
    net = &Network(*world);
    net->serverHost = "127.0.0.1";
    net->serverPort = port;
    world->LoadSceneNow("Menu");
  }
  net::Client& client() { return net->client(); }
  std::string scene() const { return world->activeScene() ? world->activeScene()->name() : ""; }
  KillFeed* feed() const { return KillFeed::instance(*world); }
  bool deathPanelShown() const {
    auto* g = world->FindObjectOfType<GameManagerAndUI>(true);
    return g && g->deathPanel && g->deathPanel->activeSelf();
  }
  // This World's copy of the character with that view id.
  CPlayer* PlayerOf(int32_t viewId) const {
    GameObject* go = net->FindObject(viewId);
    return go ? go->GetComponent<CPlayer>() : nullptr;
  }
};

class RoomWorlds : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = net::EmbeddedServer::Start(serverLog_, 0);
    ASSERT_TRUE(server_) << "server did not start";
  }

  Peer& Add(const std::function<void(World&)>& extra = nullptr) {
    peers_.push_back(std::make_unique<Peer>(server_->port(), extra, 0x5eed + peers_.size()));
    return *peers_.back();
  }

  // Steps every World one frame (exact dt) at a time until `done` holds.
  bool Frames(const std::function<bool()>& done, int timeoutMs = 5000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      for (auto& p : peers_) p->world->Frame(0.02f);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return false;
  }
  // A moment with nothing expected, to see that nothing more arrives.
  void Settle(int frames = 20) {
    for (int i = 0; i < frames; ++i) {
      for (auto& p : peers_) p->world->Frame(0.02f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  void Connect(Peer& p, const std::string& nick) {
    p.client().SetAutomaticallySyncScene(true);
    ASSERT_TRUE(p.net->Connect(nick));
    ASSERT_TRUE(Frames([&] { return p.client().IsConnectedAndReady(); })) << nick;
  }
  void JoinRoom(Peer& p, const std::string& nick, const std::string& room = "1") {
    Connect(p, nick);
    net::RoomOptions o;
    o.max_players = 10;
    ASSERT_TRUE(p.client().JoinOrCreateRoom(room, o));
    ASSERT_TRUE(Frames([&] { return p.client().InRoom(); })) << nick;
  }

  Log serverLog_;
  std::unique_ptr<net::EmbeddedServer> server_;
  std::vector<std::unique_ptr<Peer>> peers_;
};

}  // namespace carcity::testing
