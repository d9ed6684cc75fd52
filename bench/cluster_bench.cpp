// Joining a room by name in a cluster of two room servers sharing a Redis directory: a room on
// the client's own server, against one on the other server (the client is sent on and moves
// there: lookup in Redis, Redirect, a new connection, hello, join). Each iteration times the join
// only, from the request to the joined-room callback; connecting comes before it, untimed.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "platform/core/log.h"
#include "platform/net/client.h"
#include "platform/net/redis_process.h"
#include "platform/net/server.h"

namespace {

using namespace carcity;
using namespace carcity::net;

bool Pump(std::initializer_list<Client*> clients, const std::function<bool()>& done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < until) {
    for (Client* c : clients) c->Service();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return false;
}

struct Cluster {
  testing::RedisProcess redis;
  Log logs[2];
  std::unique_ptr<EmbeddedServer> servers[2];
  Client hosts[2];  // keep the two rooms alive
  bool ok = false;
  std::string error;

  Cluster() {
    if (testing::RedisProcess::Binary().empty()) {
      error = "redis-server is not installed";
      return;
    }
    if (!redis.Start()) {
      error = "redis-server did not start";
      return;
    }
    for (int i = 0; i < 2; ++i) {
      ServerOptions o;
      o.io_threads = 1;
      o.directory.url = redis.url();
      o.directory.public_address = "127.0.0.1";
      servers[i] = EmbeddedServer::Start(logs[i], 0, o);
      if (!servers[i]) {
        error = "a room server did not start";
        return;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // both registered
    // With both servers empty a new room stays where it is asked for; the first one's places
    // then count, so the second room stays on the second server too.
    const char* names[] = {"local", "remote"};
    for (int i = 0; i < 2; ++i) {
      hosts[i].Connect("127.0.0.1", servers[i]->port());
      if (!Pump({&hosts[i]}, [&] { return hosts[i].IsConnectedAndReady(); }) ||
          !hosts[i].JoinOrCreateRoom(names[i], {16, true, true}) ||
          !Pump({&hosts[i]}, [&] { return hosts[i].InRoom(); })) {
        error = "the rooms could not be made";
        return;
      }
    }
    ok = true;
  }
};

Cluster& TheCluster() {
  static Cluster cluster;
  return cluster;
}

void Join(benchmark::State& state, const char* room) {
  Cluster& c = TheCluster();
  if (!c.ok) {
    state.SkipWithError(c.error.c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto client = std::make_unique<Client>();
    client->Connect("127.0.0.1", c.servers[0]->port());
    bool ready = Pump({client.get(), &c.hosts[0], &c.hosts[1]},
                      [&] { return client->IsConnectedAndReady(); });
    state.ResumeTiming();
    client->JoinRoom(room);
    bool joined =
        ready && Pump({client.get(), &c.hosts[0], &c.hosts[1]}, [&] { return client->InRoom(); });
    state.PauseTiming();
    if (!joined) {
      state.SkipWithError("join did not finish");
      break;
    }
    // Leave the room and close the connection, and wait until the room has only its host again.
    client->Disconnect();
    bool left = Pump({client.get(), &c.hosts[0], &c.hosts[1]}, [&] {
      return client->state() == ClientState::kDisconnected &&
             c.hosts[0].room().players.size() == 1 && c.hosts[1].room().players.size() == 1;
    });
    client.reset();
    state.ResumeTiming();
    if (!left) {
      state.SkipWithError("the joined client did not leave");
      break;
    }
  }
}

void BM_JoinRoomOnOwnServer(benchmark::State& state) {
  Join(state, "local");
}
void BM_JoinRoomOnOtherServer(benchmark::State& state) {
  Join(state, "remote");
  Cluster& c = TheCluster();
  if (c.ok && c.logs[0].Count("sent to") != static_cast<std::size_t>(state.iterations()))
    state.SkipWithError("the room was not on the other server");
}
BENCHMARK(BM_JoinRoomOnOwnServer)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_JoinRoomOnOtherServer)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
