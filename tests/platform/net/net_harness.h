#pragma once
// A real room server on a free loopback port and clients that each keep their own log of
// callbacks, as each would in its own World. Pump() services every client until a condition
// holds (or a time limit passes).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/net/client.h"
#include "platform/net/server.h"

namespace carcity::net::testing {

struct RpcCall {
  int32_t view_id;
  int32_t sender;
  std::string method;
  Values args;
};

// Records every callback as a line ("joined_room", "rpc 1001 Hit from 2", ...) and keeps the
// typed payloads the tests look at.
class Recorder : public ClientListener {
 public:
  std::vector<std::string> events;
  std::vector<RpcCall> rpcs;
  std::vector<RoomListEntry> room_updates;
  std::vector<std::pair<ErrorCode, std::string>> failures;
  std::vector<SceneRef> scenes;
  std::vector<int32_t> instantiated, destroyed;
  std::vector<std::vector<uint8_t>> poses;

  bool Has(const std::string& e) const {
    return std::find(events.begin(), events.end(), e) != events.end();
  }
  int Count(const std::string& e) const {
    return static_cast<int>(std::count(events.begin(), events.end(), e));
  }

  void OnConnectedToMaster() override { events.push_back("connected_to_master"); }
  void OnDisconnected(std::string_view reason) override { events.push_back("disconnected"); }
  void OnJoinedLobby() override { events.push_back("joined_lobby"); }
  void OnRoomListUpdate(const std::vector<RoomListEntry>& rooms) override {
    events.push_back("room_list");
    room_updates.insert(room_updates.end(), rooms.begin(), rooms.end());
  }
  void OnCreatedRoom() override { events.push_back("created_room"); }
  void OnJoinedRoom() override { events.push_back("joined_room"); }
  void OnCreateRoomFailed(ErrorCode c, std::string_view m) override {
    events.push_back("create_failed");
    failures.emplace_back(c, std::string(m));
  }
  void OnJoinRoomFailed(ErrorCode c, std::string_view m) override {
    events.push_back("join_failed");
    failures.emplace_back(c, std::string(m));
  }
  void OnJoinRandomFailed(ErrorCode c, std::string_view m) override {
    events.push_back("join_random_failed");
    failures.emplace_back(c, std::string(m));
  }
  void OnLeftRoom() override { events.push_back("left_room"); }
  void OnPlayerEnteredRoom(const Player& p) override {
    events.push_back("player_entered " + std::to_string(p.actor));
  }
  void OnPlayerLeftRoom(const Player& p) override {
    events.push_back("player_left " + std::to_string(p.actor));
  }
  void OnMasterClientSwitched(const Player& p) override {
    events.push_back("master " + std::to_string(p.actor));
  }
  void OnLoadScene(const SceneRef& s) override {
    events.push_back("load_scene " + std::to_string(s.build_index) + s.name);
    scenes.push_back(s);
  }
  void OnInstantiate(const NetworkView& v) override {
    events.push_back("instantiate " + std::to_string(v.view_id) + " " + v.prefab);
    instantiated.push_back(v.view_id);
  }
  void OnDestroyView(const NetworkView& v) override {
    events.push_back("destroy " + std::to_string(v.view_id));
    destroyed.push_back(v.view_id);
  }
  void OnRpc(const NetworkView& v, const Player& sender, std::string_view method,
             const Values& args) override {
    events.push_back("rpc " + std::string(method));
    rpcs.push_back({v.view_id, sender.actor, std::string(method), args});
  }
  void OnOwnershipRequest(const NetworkView& v, const Player& requester) override {
    events.push_back("ownership_request " + std::to_string(v.view_id) + " by " +
                     std::to_string(requester.actor));
  }
  void OnOwnershipTransferred(const NetworkView& v, const Player& previous) override {
    events.push_back("ownership_transferred " + std::to_string(v.view_id) + " from " +
                     std::to_string(previous.actor));
  }
  void OnOwnershipTransferFailed(const NetworkView& v, const Player& sender) override {
    events.push_back("ownership_failed " + std::to_string(v.view_id) + " by " +
                     std::to_string(sender.actor));
  }
  void OnPose(const NetworkView& v, const Player& sender,
              const std::vector<uint8_t>& payload) override {
    poses.push_back(payload);
  }
};

struct TestClient {
  Log log;
  Client client{&log};
  Recorder rec;
  TestClient() { client.AddListener(&rec); }
  int32_t actor() const {
    auto* p = client.local_player();
    return p ? p->actor : 0;
  }
};

// Parameter: the server's I/O threads (0: everything on the room thread).
class NetFixture : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { StartServer(); }

  void StartServer(ServerOptions options = {}) {
    options.io_threads = GetParam();
    server_ = EmbeddedServer::Start(server_log_, 0, options);
    ASSERT_TRUE(server_) << "server did not start";
  }

  TestClient& NewClient() {
    clients_.push_back(std::make_unique<TestClient>());
    return *clients_.back();
  }

  // Services every client (a frame each) until `done` holds; false after the time limit.
  bool Pump(const std::function<bool()>& done, int timeout_ms = 3000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < until) {
      for (auto& c : clients_) c->client.Service();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
  }
  // Gives the network a moment with nothing expected (to check that nothing more arrives).
  void Settle(int ms = 100) {
    Pump([] { return false; }, ms);
  }

  TestClient& Connected(const std::string& nickname) {
    TestClient& c = NewClient();
    c.client.SetNickname(nickname);
    EXPECT_TRUE(c.client.Connect("127.0.0.1", server_->port()));
    EXPECT_TRUE(Pump([&] { return c.client.IsConnectedAndReady(); })) << nickname;
    return c;
  }

  TestClient& InLobby(const std::string& nickname) {
    TestClient& c = Connected(nickname);
    EXPECT_TRUE(c.client.JoinLobby());
    EXPECT_TRUE(Pump([&] { return c.client.InLobby(); }));
    return c;
  }

  TestClient& InRoom(const std::string& nickname, const std::string& room,
                     RoomOptions options = {10, true, true}) {
    TestClient& c = Connected(nickname);
    c.client.SetAutomaticallySyncScene(true);
    EXPECT_TRUE(c.client.JoinOrCreateRoom(room, options));
    EXPECT_TRUE(Pump([&] { return c.client.InRoom(); })) << nickname;
    return c;
  }

  // Every client in `room_members` has seen `count` players.
  bool AllSee(std::initializer_list<TestClient*> members, std::size_t count) {
    return Pump([&] {
      for (auto* m : members)
        if (m->client.room().players.size() != count) return false;
      return true;
    });
  }

  Log server_log_;
  std::unique_ptr<EmbeddedServer> server_;
  std::vector<std::unique_ptr<TestClient>> clients_;
};

inline std::string IoThreadsName(const ::testing::TestParamInfo<int>& info) {
  return info.param == 0 ? "OneThread" : std::to_string(info.param) + "IoThreads";
}

}  // namespace carcity::net::testing
