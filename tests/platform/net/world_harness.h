#pragma once
// A real room server and several client Worlds in one process, each World stepped a frame at a
// time with an exact dt. The templates "Character" and "Car" stand for the game's networked
// objects: a Target that records the calls it gets, and a PoseSync.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/pose_sync.h"
#include "platform/net/server.h"
#include "platform/net/world_link.h"

namespace carcity::testing {

// Takes calls by name with one int argument and remembers them ("Hit 7").
class Target : public Component {
  CARCITY_COMPONENT(Target)
 public:
  std::vector<std::string> calls;
  void Hit(int amount) { calls.push_back("Hit " + std::to_string(amount)); }
};

struct WorldPeer {
  std::unique_ptr<World> world = std::make_unique<World>();
  NetworkService* net = nullptr;
  explicit WorldPeer(uint16_t port) {
    for (const char* name : {"Character", "Car"}) {
      world->resources().AddPrefab(name, Prefab{name, [name](World& w) {
                                                  GameObject* go = w.CreateGameObject(name);
                                                  go->AddComponent<Target>();
                                                  go->AddComponent<PoseSync>();
                                                  return go;
                                                }});
    }
    world->RegisterScene(1, "City", [](World&, Scene&) {});
    world->LoadSceneNow("City");
    net = &Network(*world);
    net->serverPort = port;
  }
  net::Client& client() { return net->client(); }
  std::vector<Target*> Targets() const { return world->FindObjectsOfType<Target>(); }
  Target* TargetOf(GameObject* go) const { return go ? go->GetComponent<Target>() : nullptr; }
  GameObject* Object(int32_t view) const { return net->FindObject(view); }
  int32_t actor() const {
    auto* p = net->client().local_player();
    return p ? p->actor : 0;
  }
};

class WorldFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.f / 60;

  void StartServer(net::ServerOptions options = {}, uint16_t port = 0) {
    server = net::EmbeddedServer::Start(serverLog, port, options);
    ASSERT_TRUE(server);
  }
  void SetUp() override { StartServer(); }

  WorldPeer& Add() {
    peers.push_back(std::make_unique<WorldPeer>(server->port()));
    return *peers.back();
  }
  // Steps every World one frame of kDt, pacing frames at about that rate in real time so that
  // the network's timers and the Worlds' clocks agree, until `done` holds.
  bool Frames(const std::function<bool()>& done, int timeoutMs = 3000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      Frame();
      if (done()) return true;
    }
    return false;
  }
  void Frame() {
    auto next = std::chrono::steady_clock::now() + std::chrono::microseconds(16667);
    for (auto& p : peers) p->world->Frame(kDt);
    std::this_thread::sleep_until(next);
  }
  void Join(WorldPeer& p, const std::string& nick, const std::string& room = "1") {
    p.net->Connect(nick);
    ASSERT_TRUE(Frames([&] { return p.client().IsConnectedAndReady(); }));
    p.client().JoinOrCreateRoom(room);
    ASSERT_TRUE(Frames([&] { return p.client().InRoom(); }));
    // The others hear of the newcomer a frame or more later, on a loaded machine even later:
    // wait for that too, so that what a test watches from here on is only what comes next.
    int32_t actor = p.actor();
    ASSERT_TRUE(Frames([&] {
      return std::all_of(peers.begin(), peers.end(), [&](const auto& q) {
        const net::Client& c = q->client();
        return q.get() == &p || !c.InRoom() || c.room().name != room || c.FindPlayer(actor);
      });
    }));
  }

  Log serverLog;
  std::unique_ptr<net::EmbeddedServer> server;
  std::vector<std::unique_ptr<WorldPeer>> peers;
};

}  // namespace carcity::testing
