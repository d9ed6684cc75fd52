// The online city in a full room: ten client Worlds in one process on a real room server, every
// player walking its character and driving its car in circles, poses at 20 Hz. Measured: one
// headless frame of one client (no drawing), and the pose bytes that client sends and receives
// per second at that load (protocol messages, without ENet's and UDP's headers).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "content/city_scene.h"
#include "online/plx_enter_exit_player.h"
#include "online/plx_enter_exit_vehicle.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/net/pose_sync.h"
#include "platform/net/protocol.h"
#include "platform/net/server.h"
#include "platform/net/world_link.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/vehicle_controller.h"
#include "profile/save_manager.h"

namespace carcity {
namespace {

constexpr float kFrame = 1.f / 60.f;

// One simulated player: a World with its own input source, network service and profile folder. net
// and keys are plain pointers into things the World holds, so they are valid only while world is.
struct Client {
  std::unique_ptr<World> world = std::make_unique<World>();
  NetworkService* net = nullptr;
  ScriptedInputSource* keys = nullptr;
  ~Client() {
    // The path is copied out first because it is stored in the World. The World then goes before
    // its folder, so nothing in it can still be using the files when they are deleted.
    const std::string folder = world->dataFolder;
    world.reset();
    std::filesystem::remove_all(folder);
  }
  explicit Client(uint16_t port, int car) {
    World& w = *world;
    // Each player's profile in a folder of its own.
    static int n = 0;
    // The process id keeps two runs apart and the counter keeps the clients of one run apart,
    // since all of them live in the same process.
    w.dataFolder = (std::filesystem::temp_directory_path() /
                    ("carcity-city-" + std::to_string(::getpid()) + "-" + std::to_string(n++)))
                       .string();
    std::filesystem::remove_all(w.dataFolder);
    std::filesystem::create_directories(w.dataFolder);
    auto* screen = w.SetService(std::make_shared<Screen>());
    screen->width = 1280;
    screen->height = 720;
    auto s = std::make_unique<ScriptedInputSource>();
    // The raw pointer has to be taken before the move below hands the source over; the benchmark
    // later presses keys through it.
    keys = s.get();
    InstallInput(w, std::move(s));
    InstallUi(w);
    // Stands in for the real menu: its one object is the SaveManager, which carries the car choice
    // into the city. Client i gets car i.
    w.RegisterScene(1, "Menu", [car](World& world, Scene&) {
      world.CreateGameObject("SaveManager")->AddComponent<SaveManager>()->currentCar = car;
    });
    w.RegisterScene(kCityBuildIndex, kCitySceneName, BuildCityScene);
    w.LoadSceneNow("Menu");
    net = &Network(w);
    net->serverPort = port;
    // With this set, a client follows the room into the scene its first player loads, so the
    // benchmark calls LoadLevel once and not per client.
    net->client().SetAutomaticallySyncScene(true);
  }
  // Gives 0 while there is no local player, that is, before the client has joined a room.
  int actor() const {
    return net->client().local_player() ? net->client().local_player()->actor : 0;
  }
  // Splits the networked objects of this client's World into its own (mine true) and the other
  // players' (mine false). Objects without a NetworkView appear in neither list.
  template <class T>
  std::vector<T*> Owned(bool mine) const {
    std::vector<T*> out;
    for (T* c : world->FindObjectsOfType<T>(true)) {
      auto* v = c->gameObject()->template GetComponent<NetworkView>();
      if (v && (v->ownerActor == actor()) == mine) out.push_back(c);
    }
    return out;
  }
};

// Starting from 1 leaves out the first client, whose frame the benchmark times by itself.
void StepAll(std::vector<std::unique_ptr<Client>>& clients, size_t from = 0) {
  for (size_t i = from; i < clients.size(); ++i) clients[i]->world->Frame(kFrame);
}

// Steps every client between checks, because connecting and joining make progress only inside a
// client's frame. The limit is wall time, while each step advances game time by a fixed 1/60 s
// however long it took.
template <class F>
bool Until(std::vector<std::unique_ptr<Client>>& clients, F done, int ms = 30000) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    StepAll(clients);
    if (done()) return true;
    // A short pause leaves the processor to the server, which nothing here steps by hand.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

// Encodes a sample pose with a 32-byte payload (4 + 7 * 4) and measures it. A received pose is
// measured inside the PoseEvent that wraps it on the way back. The one size is applied to cars and
// characters alike.
size_t PoseBytes(bool received) {
  net::Pose pose;
  pose.view_id = 1001;
  pose.payload.assign(4 + 7 * 4, 0);  // sender time and a character's seven animator values
  if (!received) return net::Encode(pose).size();
  return net::Encode(net::PoseEvent{1, pose}).size();
}

void BM_CityFrameInARoom(benchmark::State& state) {
  const int kPlayers = static_cast<int>(state.range(0));
  Log serverLog;
  // Port 0 lets the system pick a free port; the clients ask the server for the real one.
  auto server = net::EmbeddedServer::Start(serverLog, 0);
  if (!server) {
    state.SkipWithError("no room server");
    return;
  }
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < kPlayers; ++i) {
    // Clients join one at a time while those already in the room keep running. The reference below
    // survives the vector growing, because the vector holds pointers and not the clients
    // themselves.
    clients.push_back(std::make_unique<Client>(server->port(), i));
    Client& c = *clients.back();
    c.net->Connect("p" + std::to_string(i));
    if (!Until(clients, [&] { return c.net->client().IsConnectedAndReady(); })) {
      state.SkipWithError("no connection");
      return;
    }
    net::RoomOptions options;
    options.max_players = 10;
    c.net->client().JoinOrCreateRoom("1", options);
    if (!Until(clients, [&] { return c.net->client().InRoom(); })) {
      state.SkipWithError("no room");
      return;
    }
    if (i == 0) c.net->LoadLevel(kCitySceneName);
  }
  // Every World must hold every player's car and character: with ten players that is ten of each
  // in each of ten Worlds. Timing earlier would measure a half-filled room.
  bool ready = Until(clients, [&] {
    for (auto& c : clients)
      if (c->world->FindObjectsOfType<Plx_EnterExitVehicle>(true).size() !=
              static_cast<size_t>(kPlayers) ||
          c->world->FindObjectsOfType<Plx_EnterExitPlayer>(true).size() !=
              static_cast<size_t>(kPlayers))
        return false;
    return true;
  });
  if (!ready) {
    state.SkipWithError("the room did not fill");
    return;
  }
  // Everybody walks forward holding a turn, and drives its empty car round in a circle.
  for (auto& c : clients) {
    c->keys->KeyDown(KeyCode::W);
    c->keys->KeyDown(KeyCode::D);
    // Only the cars a client owns get controls, as the others follow poses from their owners. The
    // values are written once and the keys are never released, so the motion lasts for the whole
    // run.
    for (Plx_EnterExitVehicle* v : c->Owned<Plx_EnterExitVehicle>(true)) {
      auto* vc = v->gameObject()->GetComponent<VehicleController>();
      vc->throttleInput = 0.35f;
      vc->steerInput = 1;
    }
  }
  // 180 frames are 3 seconds of game time, enough to get everything moving before the counters are
  // read.
  for (int i = 0; i < 180; ++i) {
    StepAll(clients);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  Client& me = *clients.front();
  // Adds up running totals since each object was made: sent poses from this client's objects,
  // received poses from the rest. Only the difference between two calls describes the timed part.
  auto count = [&](bool sent) {
    long n = 0;
    for (PoseSync* p : me.world->FindObjectsOfType<PoseSync>(true)) {
      auto* v = p->gameObject()->GetComponent<NetworkView>();
      bool mine = v && v->ownerActor == me.actor();
      if (sent && mine) n += p->posesSent;
      if (!sent && !mine) n += p->posesReceived;
    }
    return n;
  };
  long sent0 = count(true), received0 = count(false);
  long frames = 0;
  for (auto _ : state) {
    me.world->Frame(kFrame);
    ++frames;
    state.PauseTiming();
    // The other clients must keep stepping or no poses would arrive, but their work is kept off
    // the clock. With one player this loop is empty.
    StepAll(clients, 1);
    state.ResumeTiming();
  }
  // Rates are per second of game time, not wall time: 600 iterations at 1/60 s make 10 seconds, so
  // 400 poses sent in them would be reported as 40 per second.
  const double seconds = static_cast<double>(frames) * kFrame;
  const double sent = static_cast<double>(count(true) - sent0) / seconds;
  const double received = static_cast<double>(count(false) - received0) / seconds;
  state.counters["poses_sent_per_s"] = sent;
  state.counters["poses_received_per_s"] = received;
  state.counters["pose_bytes_per_s"] = sent * static_cast<double>(PoseBytes(false)) +
                                       received * static_cast<double>(PoseBytes(true));
  state.counters["objects"] = static_cast<double>(me.world->objects().size());
}
// 10: the full room of the budget; 1: the city with only this client, for comparison.
BENCHMARK(BM_CityFrameInARoom)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
}  // namespace carcity

BENCHMARK_MAIN();
