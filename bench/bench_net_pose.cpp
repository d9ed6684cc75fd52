// A full room of the online city on one embedded server: 10 client Worlds, each owning a
// character and a car that move and send their poses (with extras) at 20 a second. Measures the
// bytes per second one client sends and receives, and the time of that client's frame (network
// service and the 20 objects' pose sync: the networking share of a city frame).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "platform/net/pose_sync.h"
#include "platform/net/server.h"
#include "platform/net/world_link.h"

namespace carcity {
namespace {

constexpr int kPlayers = 10;
constexpr float kDt = 1.f / 60;

// One client of the room; mine holds the character and the car it created, which are the objects
// it moves itself.
struct Player {
  std::unique_ptr<World> world = std::make_unique<World>();
  NetworkService* net = nullptr;
  std::vector<GameObject*> mine;
};

void BM_FullRoomPoses(benchmark::State& state) {
  Log serverLog;
  auto server = net::EmbeddedServer::Start(serverLog, 0);
  if (!server) return state.SkipWithError("no server");
  std::vector<std::unique_ptr<Player>> players;
  // Runs one frame of the clients at real-time pace. The deadline is set before the work, so the
  // frames' own cost comes out of the 16.667 ms and is not added to it.
  auto frameAll = [&](int from) {
    auto next = std::chrono::steady_clock::now() + std::chrono::microseconds(16667);
    for (std::size_t i = from; i < players.size(); ++i) players[i]->world->Frame(kDt);
    std::this_thread::sleep_until(next);
  };
  for (int i = 0; i < kPlayers; ++i) {
    auto p = std::make_unique<Player>();
    // Every World registers both prefabs, since it builds the other players' objects from these
    // names as well as its own two.
    for (const char* name : {"Character", "Car"}) {
      p->world->resources().AddPrefab(name, Prefab{name, [name](World& w) {
                                                     GameObject* go = w.CreateGameObject(name);
                                                     auto* sync = go->AddComponent<PoseSync>();
                                                     // animator speed, grounded, crouch / 4 wheel
                                                     // spins
                                                     int n = name[1] == 'h' ? 3 : 4;
                                                     // The second letter tells the prefabs apart: 'h' in
                                                     // "Character" gives 3 extra floats, 'a' in "Car"
                                                     // gives 4. n is captured by value because the
                                                     // callback outlives this function call.
                                                     sync->writeExtra = [n](std::vector<float>& e) {
                                                       e.assign(n, 1.5f);
                                                     };
                                                     return go;
                                                   }});
    }
    p->world->RegisterScene(1, "City", [](World&, Scene&) {});
    p->world->LoadSceneNow("City");
    p->net = &Network(*p->world);
    p->net->serverPort = server->port();
    p->net->Connect("p" + std::to_string(i));
    players.push_back(std::move(p));
    Player& me = *players.back();
    // At most 300 paced frames, about 5 seconds. A connection that never gets ready is caught by
    // the InRoom check after the second wait.
    for (int f = 0; f < 300 && !me.net->client().IsConnectedAndReady(); ++f) frameAll(0);
    me.net->client().JoinOrCreateRoom("1", {10, true, true});
    for (int f = 0; f < 300 && !me.net->client().InRoom(); ++f) frameAll(0);
    if (!me.net->client().InRoom()) return state.SkipWithError("could not join");
    // Spawn places are spread by player number: characters stand at x = 0 to 9, and cars at z =
    // -22.41 for the first player up to 22.59 for the last.
    me.mine.push_back(me.net->Instantiate("Character", {float(i), 1, 0}, Quaternion::identity()));
    me.mine.push_back(
        me.net->Instantiate("Car", {5.07f, 2.13f, 5.f * i - 22.41f}, Quaternion::identity()));
  }
  // Everybody sees the 20 objects.
  for (int f = 0; f < 300; ++f) {
    bool all = true;
    for (auto& p : players) all = all && p->world->FindObjectsOfType<PoseSync>().size() == 20;
    if (all) break;
    frameAll(0);
  }
  // Puts each player's objects on a circle of radius 20, one radian further along per player.
  // Sixty frames advance t by 1, so they move at about 20 units a second and have a new position
  // every frame.
  auto move = [&](int frame) {
    for (std::size_t i = 0; i < players.size(); ++i)
      for (GameObject* go : players[i]->mine) {
        float t = frame * kDt + static_cast<float>(i);
        go->transform()->SetPosition({std::sin(t) * 20, 1, std::cos(t) * 20});
      }
  };
  Player& measured = *players[0];
  // Traffic figures are running totals, so joining and spawning are removed by subtracting this
  // reading.
  auto before = measured.net->client().traffic();
  auto start = std::chrono::steady_clock::now();
  int frame = 0;
  for (auto _ : state) {
    // The movement and the other nine frames run off the clock; only the measured client's frame
    // is timed.
    state.PauseTiming();
    move(frame++);
    auto next = std::chrono::steady_clock::now() + std::chrono::microseconds(16667);
    for (std::size_t i = 1; i < players.size(); ++i) players[i]->world->Frame(kDt);
    state.ResumeTiming();
    measured.world->Frame(kDt);
    state.PauseTiming();
    // Each iteration is held to a real 1/60 s, so game time and wall time agree and the byte
    // counts can be divided by wall seconds. The wait itself is not timed.
    std::this_thread::sleep_until(next);
    state.ResumeTiming();
  }
  // Taken from the wall clock and not from the benchmark's timer, which leaves out the paused
  // parts.
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto after = measured.net->client().traffic();
  state.counters["sent_B_per_s"] = static_cast<double>(after.sent - before.sent) / seconds;
  state.counters["received_B_per_s"] =
      static_cast<double>(after.received - before.received) / seconds;
  int received = 0;
  // Unlike the byte rates, this is a total since the objects were made, frames before the timed
  // loop included.
  for (auto* s : measured.world->FindObjectsOfType<PoseSync>()) received += s->posesReceived;
  state.counters["poses_received"] = received;
  state.counters["objects"] =
      static_cast<double>(measured.world->FindObjectsOfType<PoseSync>().size());
}
// 300 iterations at 60 a second make a run of about 5 seconds.
BENCHMARK(BM_FullRoomPoses)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace carcity

BENCHMARK_MAIN();
