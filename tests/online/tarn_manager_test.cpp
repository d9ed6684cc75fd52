// The enter/exit kit's own online scene with a real room server: its manager connects by itself,
// joins a room of four under a "New Room" name, offers "Spawn" once in the room, and spawning puts
// the player's character at the scene's spawn point as the active player, seen by the others.
#include <charconv>

#include "city_session.h"
#include "content/online_templates.h"
#include "content/tarn_enter_exit_scene.h"
#include "online/plx_tarn.h"
#include "platform/ui/button.h"

namespace carcity::testing {
namespace {

// The whole number after `prefix` in `text`, or -1.
int NumberAfter(const std::string& text, const std::string& prefix) {
  if (text.rfind(prefix, 0) != 0 || text.size() == prefix.size()) return -1;
  int n = -1;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data() + prefix.size(), end, n);
  return ec == std::errc() && p == end ? n : -1;
}

class TarnManager : public CitySession {
 protected:
  // A client whose World opens the enter/exit scene, not connected yet unless it was before.
  static void OpenScene(CityClient& c) {
    c.world->RegisterScene(kEnterExitBuildIndex, kEnterExitSceneName, BuildEnterExitScene);
    c.world->LoadSceneNow(kEnterExitSceneName);
  }
  static GameObject* Named(CityClient& c, const std::string& name) {
    for (auto& go : c.world->objects())
      if (go->name == name && !go->destroyed()) return go.get();
    return nullptr;
  }
  static Plx_TarnManagerEnterExit* Manager(CityClient& c) {
    return c.world->FindObjectOfType<Plx_TarnManagerEnterExit>(true);
  }
  static std::string Info(CityClient& c) { return VehiclePlatform::Of(*c.world).infoText; }
};

TEST_F(TarnManager, ConnectsByItselfJoinsARoomOfFourAndSpawnsAtTheSpawnPoint) {
  CityClient& a = Add();
  OpenScene(a);
  GameObject* spawnButton = Named(a, "SpawnButton");
  GameObject* lobby = Named(a, "LobbyPanel");
  ASSERT_TRUE(spawnButton && lobby);
  Frames(1);
  EXPECT_FALSE(spawnButton->activeSelf()) << "nothing to spawn into before the room";
  EXPECT_TRUE(lobby->activeSelf());
  EXPECT_EQ(Info(a), "Entering to lobby");
  EXPECT_EQ(a.world->log().Count("Connecting to the room server"), 1u);
  Manager(a)->Spawn();  // by name, too early: no room to spawn in
  EXPECT_EQ(a.Character(), nullptr);
  EXPECT_TRUE(lobby->activeSelf());

  ASSERT_TRUE(Frames([&] { return a.net->client().InRoom(); }));
  const net::CurrentRoom& room = a.net->client().room();
  int roomNumber = NumberAfter(room.name, "New Room ");
  EXPECT_GE(roomNumber, 0) << room.name;
  EXPECT_LT(roomNumber, 999);
  EXPECT_EQ(room.options.max_players, 4);
  EXPECT_TRUE(room.options.is_open);
  EXPECT_TRUE(room.options.is_visible);
  int nick = NumberAfter(a.net->client().nickname(), "New Player ");
  EXPECT_GE(nick, 0) << a.net->client().nickname();
  EXPECT_LT(nick, 99999);
  EXPECT_EQ(Info(a), "Creating / Joining Random Room");
  EXPECT_TRUE(spawnButton->activeSelf());
  EXPECT_TRUE(lobby->activeSelf()) << "the lobby's panel stays until the player spawns";

  spawnButton->GetComponent<Button>()->Press();
  Plx_EnterExitPlayer* me = a.Character();
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(me->gameObject()->GetComponent<NetworkView>()->prefab, kTarnPlayerName);
  Transform* spawn = Named(a, "SpawnPos")->transform();
  EXPECT_EQ(me->transform()->position(), spawn->position());
  EXPECT_EQ(a.world->FindObjectOfType<Plx_EnterExitManager>()->activePlayer.get(), me);
  EXPECT_FALSE(lobby->activeSelf());
  EXPECT_FALSE(spawnButton->activeSelf());
  EXPECT_FALSE(Named(a, "LobbyCamera")->activeSelf());
  ASSERT_NE(a.Car(), nullptr) << "a car of the player's own to get into";

  // A second player with the same random draws lands in the same room and sees the first.
  CityClient& b = Add();
  OpenScene(b);
  ASSERT_TRUE(Frames([&] { return b.net->client().InRoom(); }));
  EXPECT_EQ(b.net->client().room().name, room.name);
  ASSERT_TRUE(Frames([&] { return b.Character(a.actor()) != nullptr; }));
  EXPECT_FALSE(b.Character(a.actor())->canControl) << "only its owner walks it";
  EXPECT_EQ(b.Character(), nullptr) << "b has not spawned yet";
}

TEST_F(TarnManager, AClientAlreadyInARoomIsOfferedSpawnAtOnce) {
  CityClient& a = Add();
  a.net->Connect("anna");
  ASSERT_TRUE(Frames([&] { return a.net->client().IsConnectedAndReady(); }));
  net::RoomOptions options;
  options.max_players = 10;
  a.net->client().JoinOrCreateRoom("1", options);
  ASSERT_TRUE(Frames([&] { return a.net->client().InRoom(); }));
  OpenScene(a);
  Frames(1);
  EXPECT_TRUE(Named(a, "SpawnButton")->activeSelf());
  EXPECT_EQ(a.world->log().Count("Connecting to the room server"), 0u);
  EXPECT_EQ(a.net->client().room().name, "1") << "stays in the room it was in";
  EXPECT_EQ(a.net->client().nickname(), "anna");
}

}  // namespace
}  // namespace carcity::testing
