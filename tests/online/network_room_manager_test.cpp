// The room screen against a real room server: slot labels from the lobby's list, the lobby
// refresh once per visit, joining slots (created open for ten, the eleventh refused), the master
// loading the city and the others following.
#include "online/network_room_manager.h"

#include <gtest/gtest.h>

#include "content/room_screen.h"
#include "online/playercounter.h"
#include "online/room_worlds.h"
#include "platform/ui/text.h"

namespace carcity::testing {
namespace {

// Records the names of every room-list update a client hears, one update a line.
struct ListLog : net::ClientListener {
  std::vector<std::vector<std::string>> updates;
  void OnRoomListUpdate(const std::vector<net::RoomListEntry>& rooms) override {
    std::vector<std::string> names;
    for (auto& e : rooms) names.push_back(e.name);
    updates.push_back(names);
  }
};

void WithRoomScreen(World& w) {
  w.RegisterScene(30, kRoomScreenSceneName, BuildRoomScreen);
}

class RoomScreenTest : public RoomWorlds {
 protected:
  Peer& OnScreen(const std::string& profileName = "") {
    Peer& p = Add(WithRoomScreen);
    p.world->Frame(0.02f);  // the profile store starts
    if (!profileName.empty()) SaveManager::instance(*p.world)->PlayerName = profileName;
    p.world->LoadScene(kRoomScreenSceneName);
    return p;
  }
  static NetworkRoomManager* Manager(Peer& p) {
    return p.world->FindObjectOfType<NetworkRoomManager>();
  }
  static std::string Label(Peer& p, int slot) {
    GameObject* go = p.world->Find("RoomCount" + std::to_string(slot));
    return go ? go->GetComponent<Text>()->text() : "(no label)";
  }
  static std::string Status(Peer& p) {
    GameObject* go = p.world->Find("ChatLine");
    return go ? go->GetComponent<Text>()->text() : "(no line)";
  }
  // On the screen, in the lobby, the refresh of this visit done.
  bool Ready(Peer& p) {
    NetworkRoomManager* m = Manager(p);
    return m && !m->trigger && p.client().InLobby();
  }
  size_t RefreshRooms() const {
    size_t n = 0;
    for (const std::string& line : serverLog_.Lines())
      if (line.find("room \"test") != std::string::npos &&
          line.find("created by") != std::string::npos)
        ++n;
    return n;
  }
};

TEST_F(RoomScreenTest, TheListUpdatesOnlyTheSlotsItNames) {
  Peer& a = OnScreen();
  ASSERT_TRUE(Frames([&] { return Ready(a); }));
  NetworkRoomManager* m = Manager(a);
  ASSERT_EQ(m->rooms.size(), static_cast<size_t>(kRoomSlots));
  const std::string empty = "Игроков : 0 из 10";
  struct Case {
    const char* name;
    std::vector<net::RoomListEntry> update;
    std::vector<std::string> labels;  // slots 1..4 after the update
  };
  const Case cases[] = {
      {"room 2 with 3 of 10",
       {{"2", 3, 10, true, false}},
       {empty, "Игроков : 3 из 10", empty, empty}},
      {"removed room shows none of its maximum",
       {{"2", 3, 8, true, true}},
       {empty, "Игроков : 0 из 8", empty, empty}},
      {"rooms of no slot here",
       {{"9", 4, 10}, {"0", 4, 10}, {"abc", 4, 10}, {"-1", 4, 10}},
       {empty, empty, empty, empty}},
      {"a refresh room first hides the rest",
       {{"test12", 1, 0}, {"3", 5, 10}},
       {empty, empty, empty, empty}},
      {"a refresh room last",
       {{"3", 5, 10}, {"test12", 1, 0}},
       {empty, empty, "Игроков : 5 из 10", empty}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    for (int s = 1; s <= 4; ++s)
      Manager(a)->rooms[s - 1]->gameObject()->GetComponent<Text>()->SetText(empty);
    m->ShowRoomList(k.update);
    for (int s = 1; s <= 4; ++s) EXPECT_EQ(Label(a, s), k.labels[s - 1]) << "slot " << s;
  }
}

TEST_F(RoomScreenTest, EachVisitRefreshesTheLobbyOnce) {
  Peer& a = OnScreen();
  ASSERT_TRUE(Frames([&] { return Ready(a); }));
  EXPECT_EQ(RefreshRooms(), 1u) << "created once";
  Settle();
  EXPECT_EQ(RefreshRooms(), 1u) << "and not again while the screen stays";
  // Away to the menu and back: a new screen, a new refresh, on the same connection.
  a.world->LoadScene("Menu");
  ASSERT_TRUE(Frames([&] { return a.scene() == "Menu"; }));
  a.world->LoadScene(kRoomScreenSceneName);
  ASSERT_TRUE(Frames([&] { return a.scene() == kRoomScreenSceneName && Ready(a); }));
  EXPECT_EQ(RefreshRooms(), 2u);
  EXPECT_EQ(serverLog_.Count("connected from"), 1u) << "one connection for both visits";
}

TEST_F(RoomScreenTest, RefreshRoomsNeverHideNumberedRoomsInOurServersLists) {
  // Someone sits in a refresh room and someone in room 3 when a player opens the screen.
  Peer& x = Add();
  JoinRoom(x, "x", "test5");
  Peer& y = Add();
  JoinRoom(y, "y", "3");
  Peer& a = Add(WithRoomScreen);
  ListLog heard;
  a.client().AddListener(&heard);
  a.world->LoadScene(kRoomScreenSceneName);
  ASSERT_TRUE(Frames([&] { return Ready(a) && Label(a, 3) == "Игроков : 1 из 10"; }));
  // The full list of the fresh lobby held both, the numbered room first (names sort digits first).
  bool both = false;
  for (auto& u : heard.updates) {
    auto t = std::find(u.begin(), u.end(), "test5"), r = std::find(u.begin(), u.end(), "3");
    if (t != u.end() && r != u.end()) {
      both = true;
      EXPECT_LT(r - u.begin(), t - u.begin());
    }
  }
  EXPECT_TRUE(both);
  a.client().RemoveListener(&heard);
}

TEST_F(RoomScreenTest, SlotsFillToTenTheMasterLoadsTheCityAndTheEleventhIsRefused) {
  Peer& watcher = OnScreen();
  ASSERT_TRUE(Frames([&] { return Ready(watcher); }));
  std::vector<Peer*> players;
  for (int i = 0; i < 11; ++i) {
    players.push_back(&OnScreen("Игрок" + std::to_string(i)));
    ASSERT_TRUE(Frames([&] { return Ready(*players.back()); }));
  }
  // The first presses slot 2: the room is made, open, for ten, and it loads the city.
  Manager(*players[0])->JoinRoom(2);
  ASSERT_TRUE(Frames([&] { return players[0]->scene() == "City"; }));
  EXPECT_EQ(players[0]->client().room().options.max_players, 10);
  EXPECT_TRUE(players[0]->client().room().options.is_open);
  EXPECT_EQ(players[0]->client().local_player()->nickname, "Игрок0") << "the profile's name";
  for (int i = 1; i < 10; ++i) {
    Manager(*players[i])->JoinRoom(2);
    ASSERT_TRUE(Frames([&] { return players[i]->scene() == "City"; })) << "player " << i;
    EXPECT_FALSE(players[i]->client().IsMasterClient());
  }
  EXPECT_EQ(serverLog_.Count("room \"2\": scene"), 1u) << "only the master loads the city";
  Settle(5);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(players[i]->cityBuilds, 1) << "player " << i;
  ASSERT_TRUE(Frames([&] { return Label(watcher, 2) == "Игроков : 10 из 10"; }));
  // The eleventh stays on the screen and is told why.
  Manager(*players[10])->JoinRoom(2);
  ASSERT_TRUE(Frames([&] { return Status(*players[10]) != ""; }));
  EXPECT_EQ(Status(*players[10]), "room \"2\" is full (10 of 10 players)");
  Settle();
  EXPECT_EQ(players[10]->scene(), kRoomScreenSceneName);
  EXPECT_FALSE(players[10]->client().InRoom());
}

TEST_F(RoomScreenTest, BackFromTheCityInItsRoomLeavesTheRoom) {
  Peer& a = OnScreen("Анна");
  ASSERT_TRUE(Frames([&] { return Ready(a); }));
  Manager(a)->JoinRoom(1);
  ASSERT_TRUE(Frames([&] { return a.scene() == "City"; }));
  Settle(5);
  EXPECT_EQ(a.cityBuilds, 1) << "the master builds the city once";
  ASSERT_TRUE(a.world->LoadScene(kRoomScreenSceneName));
  ASSERT_TRUE(Frames([&] { return a.scene() == kRoomScreenSceneName && Ready(a); }))
      << a.scene() << " state " << static_cast<int>(a.client().state()) << " trigger "
      << (Manager(a) ? Manager(a)->trigger : -1) << "\n"
      << [&] {
           std::string all;
           for (auto& l : a.world->log().Lines()) all += l + "\n";
           return all;
         }();
  EXPECT_FALSE(a.client().InRoom());
  EXPECT_EQ(Label(a, 1), "Игроков : 0 из 10");
}

}  // namespace
}  // namespace carcity::testing
