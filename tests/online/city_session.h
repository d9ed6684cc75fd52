#pragma once
// A real room server on a free loopback port and several client Worlds in one process, each with
// scripted input, the game's scenes (a bare stand-in for the menu) and the online city: players
// join room "1", the first loads the city, everybody spawns there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "content/city_scene.h"
#include "online/car_model.h"
#include "online/network_initialization.h"
#include "online/plx_enter_exit_manager.h"
#include "online/plx_enter_exit_player.h"
#include "online/plx_enter_exit_vehicle.h"
#include "online/plx_events.h"
#include "online/plx_tarn.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/net/server.h"
#include "platform/net/world_link.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/vehicle_controller.h"
#include "profile/save_manager.h"

namespace carcity::testing {

inline bool Hidden(const Plx_EnterExitPlayer* p) {
  return !p->gameObject()->activeSelf();
}

struct CityClient {
  std::unique_ptr<World> world = std::make_unique<World>();
  NetworkService* net = nullptr;
  ScriptedInputSource* keys = nullptr;
  SaveManager* profile = nullptr;

  ~CityClient() {
    const std::string folder = world->dataFolder;
    world.reset();
    std::filesystem::remove_all(folder);
  }
  CityClient(uint16_t port, int currentCar) {
    World& w = *world;
    // Each player's profile in a folder of its own.
    static int n = 0;
    w.dataFolder = (std::filesystem::temp_directory_path() /
                    ("carcity-city-" + std::to_string(::getpid()) + "-" + std::to_string(n++)))
                       .string();
    std::filesystem::remove_all(w.dataFolder);
    std::filesystem::create_directories(w.dataFolder);
    auto* screen = w.SetService(std::make_shared<Screen>());
    screen->width = 1280;
    screen->height = 720;
    auto s = std::make_unique<ScriptedInputSource>();
    keys = s.get();
    InstallInput(w, std::move(s));
    InstallUi(w);
    w.RegisterScene(1, "Menu", [currentCar](World& world, Scene&) {
      auto* save = world.CreateGameObject("SaveManager")->AddComponent<SaveManager>();
      save->currentCar = currentCar;
    });
    w.RegisterScene(kCityBuildIndex, kCitySceneName, BuildCityScene);
    w.LoadSceneNow("Menu");
    profile = SaveManager::instance(w);
    net = &Network(w);
    net->serverPort = port;
    net->client().SetAutomaticallySyncScene(true);
  }
  int actor() const {
    const net::Player* p = net->client().local_player();
    return p ? p->actor : 0;
  }
  // The component of type T on the object that player `owner` owns (the one of this client when
  // owner is 0).
  template <class T>
  T* Of(int owner = 0) const {
    if (owner == 0) owner = actor();
    for (T* c : world->FindObjectsOfType<T>(true)) {
      auto* v = c->gameObject()->template GetComponent<NetworkView>();
      if (v && v->ownerActor == owner) return c;
    }
    return nullptr;
  }
  Plx_EnterExitPlayer* Character(int owner = 0) const { return Of<Plx_EnterExitPlayer>(owner); }
  Plx_EnterExitVehicle* Car(int owner = 0) const { return Of<Plx_EnterExitVehicle>(owner); }
  Plx_EnterExitManager* Manager() const { return Plx_EnterExitManager::Instance(*world); }
};

class CitySession : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;
  void SetUp() override {
    server = net::EmbeddedServer::Start(serverLog, 0);
    ASSERT_TRUE(server);
  }
  CityClient& Add(int currentCar = 0) {
    clients.push_back(std::make_unique<CityClient>(server->port(), currentCar));
    return *clients.back();
  }
  // Steps every World a frame at a time until `done` holds (the network runs in real time).
  bool Frames(const std::function<bool()>& done, int timeoutMs = 10000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      for (auto& c : clients) c->world->Frame(kFrame);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return false;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      for (auto& c : clients) c->world->Frame(kFrame);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  }
  // Joins room "1"; the first player loads the city for the room. Returns when this client
  // stands in the city with its character and car.
  void Join(CityClient& c, const std::string& nick) {
    c.net->Connect(nick);
    ASSERT_TRUE(Frames([&] { return c.net->client().IsConnectedAndReady(); }));
    net::RoomOptions options;
    options.max_players = 10;
    c.net->client().JoinOrCreateRoom("1", options);
    ASSERT_TRUE(Frames([&] { return c.net->client().InRoom(); }));
    if (c.net->client().IsMasterClient() && c.net->client().room().scene.empty()) {
      ASSERT_TRUE(c.net->LoadLevel(kCitySceneName));
    }
    ASSERT_TRUE(Frames([&] { return c.Character() && c.Car(); }))
        << nick << " has no character or car";
  }
  // Every client sees every joined player's character and car.
  bool AllSeeEveryone() {
    for (auto& a : clients)
      for (auto& b : clients)
        if (!a->Character(b->actor()) || !a->Car(b->actor())) return false;
    return true;
  }
  // Puts a client's character in front of a car, facing it, `distance` units from its side.
  static void FaceCar(CityClient& c, Plx_EnterExitVehicle* car, float distance) {
    Transform* t = c.Character()->transform();
    Transform* v = car->transform();
    Vector3 side = v->right();
    float halfWidth =
        v->Find("BodyCollider")->gameObject()->GetComponent<BoxCollider>()->size.x / 2;
    Vector3 at = v->position() + side * (halfWidth + distance);
    at.y = v->position().y;
    t->SetPositionAndRotation(at, Quaternion::LookRotation(-side, Vector3::up()));
    if (auto* rb = c.Character()->gameObject()->GetComponent<Rigidbody>()) {
      rb->isKinematic = true;  // held where the test put it
      rb->SetVelocity(Vector3::zero());
    }
  }

  Log serverLog;
  std::unique_ptr<net::EmbeddedServer> server;
  std::vector<std::unique_ptr<CityClient>> clients;
};

}  // namespace carcity::testing
