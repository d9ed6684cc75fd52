// Lobby, rooms, players, master client and scene sync against a real server over loopback.
#include "platform/net/net_harness.h"

namespace carcity::net::testing {
namespace {

// Searches from newest to oldest, so a room that was listed several times gives its last entry,
// and null means it was never listed. The pointer leads into the recorder's own updates, which is
// why the tests call this again in each wait instead of keeping the result.
const RoomListEntry* Latest(const Recorder& r, const std::string& name) {
  for (auto it = r.room_updates.rbegin(); it != r.room_updates.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

class RoomsTest : public NetFixture {};

TEST_P(RoomsTest, LobbyRefreshWithTemporaryRoom) {
  TestClient& watcher = InLobby("watcher");
  TestClient& screen = InLobby("screen");
  EXPECT_TRUE(screen.rec.Has("joined_lobby"));

  // The room screen's refresh: create a temporary room, leave it at once, join the lobby again.
  ASSERT_TRUE(screen.client.CreateRoom("test42"));
  ASSERT_TRUE(Pump([&] { return screen.client.InRoom(); }));
  EXPECT_TRUE(screen.rec.Has("created_room"));
  EXPECT_EQ(screen.client.room().name, "test42");
  EXPECT_TRUE(screen.client.IsMasterClient());
  // Null until the first listing reaches the watcher, so the pointer is tested before its fields.
  ASSERT_TRUE(Pump([&] {
    auto* e = Latest(watcher.rec, "test42");
    return e && e->player_count == 1 && !e->removed;
  }));
  EXPECT_EQ(Latest(watcher.rec, "test42")->max_players, kMaxPlayersPerRoom);

  ASSERT_TRUE(screen.client.LeaveRoom());
  ASSERT_TRUE(Pump([&] { return screen.client.state() == ClientState::kOnMaster; }));
  // Left the room, then back on the master server: the game joins the lobby from there.
  auto& ev = screen.rec.events;
  auto left = std::find(ev.begin(), ev.end(), "left_room");
  // The two assertions guard the read of left + 1 below: if "left_room" were missing or the last
  // event, that iterator would be past the end.
  ASSERT_NE(left, ev.end());
  ASSERT_NE(left + 1, ev.end());
  EXPECT_EQ(*(left + 1), "connected_to_master");

  ASSERT_TRUE(Pump([&] {
    auto* e = Latest(watcher.rec, "test42");
    return e && e->removed;
  }));
  // The recorder keeps the removal as an update, while the client's own list drops the room. That
  // is how Latest still finds "test42" although the list is empty.
  EXPECT_TRUE(watcher.client.room_list().empty());

  ASSERT_TRUE(screen.client.JoinLobby());
  ASSERT_TRUE(Pump([&] { return screen.client.InLobby(); }));
  // One from InLobby at the start and one from this JoinLobby; returning to the master server did
  // not enter the lobby by itself.
  EXPECT_EQ(screen.rec.Count("joined_lobby"), 2);
  EXPECT_TRUE(screen.client.room_list().empty());

  // A removed room keeps the maximum it was listed with.
  ASSERT_TRUE(screen.client.CreateRoom("3", {10, true, true}));
  ASSERT_TRUE(Pump([&] { return Latest(watcher.rec, "3") != nullptr; }));
  screen.client.LeaveRoom();
  // The wait must check the removed flag, because the entry from before the leave also shows a
  // maximum of 10 and would prove nothing about removal.
  ASSERT_TRUE(Pump([&] {
    auto* e = Latest(watcher.rec, "3");
    return e && e->removed;
  }));
  EXPECT_EQ(Latest(watcher.rec, "3")->max_players, 10);
  EXPECT_EQ(Latest(watcher.rec, "3")->player_count, 0);
}

TEST_P(RoomsTest, JoinOrCreateKeepsPlayersInJoinOrder) {
  TestClient& lobby = InLobby("lobby");
  TestClient& a = InRoom("Анна", "1");
  TestClient& b = InRoom("Bob", "1");
  EXPECT_TRUE(a.rec.Has("created_room"));
  EXPECT_FALSE(b.rec.Has("created_room"));
  EXPECT_TRUE(b.rec.Has("joined_room"));
  // The loop below indexes players[0] and players[1] without checking the size, so both clients
  // have to list both players first.
  ASSERT_TRUE(AllSee({&a, &b}, 2));

  for (TestClient* c : {&a, &b}) {
    const auto& players = c->client.room().players;
    EXPECT_EQ(players[0].nickname, "Анна");
    EXPECT_EQ(players[1].nickname, "Bob");
    EXPECT_EQ(players[0].user_id, a.client.user_id());
    EXPECT_EQ(players[1].user_id, b.client.user_id());
    // Only the order of the actor numbers is checked, not their values: a later joiner has the
    // larger one.
    EXPECT_LT(players[0].actor, players[1].actor);
    EXPECT_EQ(c->client.room().IndexOfUser(b.client.user_id()), 1);
    EXPECT_EQ(c->client.master_client()->actor, a.actor());
    EXPECT_EQ(c->client.room().options.max_players, 10);
  }
  EXPECT_NE(a.client.user_id(), b.client.user_id());
  EXPECT_TRUE(a.client.IsMasterClient());
  EXPECT_FALSE(b.client.IsMasterClient());
  EXPECT_TRUE(a.rec.Has("player_entered " + std::to_string(b.actor())));
  ASSERT_TRUE(Pump([&] {
    auto* e = Latest(lobby.rec, "1");
    return e && e->player_count == 2 && e->max_players == 10;
  }));

  // A nickname set in the room reaches the others.
  b.client.SetNickname("Bobby");
  // The result of FindPlayer is used without a null check, which relies on a having b in its list
  // since the AllSee above.
  ASSERT_TRUE(Pump([&] { return a.client.FindPlayer(b.actor())->nickname == "Bobby"; }));
}

TEST_P(RoomsTest, EleventhPlayerIsRefused) {
  std::vector<TestClient*> in;
  // Fills the room to its maximum of 10. The pointers stay good while more clients are added,
  // because the fixture holds each client through an owning pointer.
  for (int i = 0; i < 10; ++i) in.push_back(&InRoom("p" + std::to_string(i), "1"));
  TestClient& late = InLobby("late");
  ASSERT_TRUE(late.client.JoinOrCreateRoom("1", {10, true, true}));
  ASSERT_TRUE(Pump([&] { return late.rec.Has("join_failed"); }));
  ASSERT_EQ(late.rec.failures.size(), 1u);
  EXPECT_EQ(late.rec.failures[0].first, ErrorCode::kRoomFull);
  EXPECT_NE(late.rec.failures[0].second.find("is full (10 of 10 players)"), std::string::npos);
  // A refused join leaves the client where it was, so it can try again below without entering the
  // lobby a second time.
  EXPECT_TRUE(late.client.InLobby());
  EXPECT_EQ(in[0]->client.room().players.size(), 10u);
  EXPECT_EQ(server_log_.Count("refused, full"), 1u);

  // Once someone leaves there is room again.
  ASSERT_TRUE(in[3]->client.LeaveRoom());
  // Without this wait the next join could reach the server before the leave does and be refused as
  // full again.
  ASSERT_TRUE(Pump([&] { return in[0]->client.room().players.size() == 9; }));
  // JoinRoom, unlike JoinOrCreateRoom, cannot make a new room, so success shows that this is the
  // old one: 9 players plus the late one give 10.
  ASSERT_TRUE(late.client.JoinRoom("1"));
  ASSERT_TRUE(Pump([&] { return late.client.InRoom(); }));
  EXPECT_EQ(late.client.room().players.size(), 10u);
}

TEST_P(RoomsTest, MasterPassesToNextPlayerInJoinOrder) {
  TestClient& a = InRoom("a", "7");
  TestClient& b = InRoom("b", "7");
  TestClient& c = InRoom("c", "7");
  ASSERT_TRUE(AllSee({&a, &b, &c}, 3));

  a.client.LeaveRoom();
  ASSERT_TRUE(Pump([&] { return b.client.IsMasterClient(); }));
  // c may hear of it a round later than b (another I/O thread).
  EXPECT_TRUE(Pump([&] { return c.rec.Has("master " + std::to_string(b.actor())); }));
  EXPECT_FALSE(c.client.IsMasterClient());
  ASSERT_TRUE(Pump([&] { return c.client.master_client()->actor == b.actor(); }));

  // A master that disconnects without leaving first is replaced too.
  b.client.Disconnect();
  ASSERT_TRUE(Pump([&] { return c.client.IsMasterClient(); }));
  // The list is down to c alone, so a deliberate Disconnect gives up b's place instead of leaving
  // it listed as away.
  EXPECT_EQ(c.client.room().players.size(), 1u);
  // Two hand-overs, from a to b and from b to c, each leave at least one such line.
  EXPECT_GE(server_log_.Count("master client is now actor"), 2u);
}

// Closing the game (the client's destructor) leaves the room at once: the seat is not kept for a
// comeback, as it is for a lost link. The leave and the disconnect right behind it reach the
// server together more often than not, so a few players in turn show it.
TEST_P(RoomsTest, AClosedGameGivesItsSeatUp) {
  TestClient& host = InRoom("host", "5");
  for (int i = 0; i < 5; ++i) {
    TestClient& guest = InRoom("guest", "5");
    ASSERT_TRUE(AllSee({&host, &guest}, 2));
    // Built while the guest still exists; its actor number cannot be read once the client is
    // destroyed.
    const std::string left = "player_left " + std::to_string(guest.actor());
    // pop_back destroys whichever client is last, so this makes sure it is the guest and not the
    // host. Afterwards the guest reference dangles, and the rest of the loop uses only host and
    // the text.
    ASSERT_EQ(clients_.back().get(), &guest);
    clients_.pop_back();
    ASSERT_TRUE(Pump([&] { return host.rec.Has(left); }, 2000)) << "guest " << i;
    EXPECT_EQ(host.client.room().players.size(), 1u);
  }
}

TEST_P(RoomsTest, SceneFollowsTheMasterIncludingLateJoiners) {
  TestClient& a = InRoom("a", "2");
  TestClient& b = InRoom("b", "2");
  ASSERT_TRUE(AllSee({&a, &b}, 2));
  EXPECT_TRUE(a.rec.scenes.empty());

  EXPECT_FALSE(b.client.LoadScene({2, ""}));  // not the master client
  ASSERT_TRUE(a.client.LoadScene({2, ""}));
  // The master gets the scene callback as well. Exactly one scene on each side also shows that b's
  // refused call had no effect.
  ASSERT_TRUE(Pump([&] { return a.rec.scenes.size() == 1 && b.rec.scenes.size() == 1; }));
  EXPECT_EQ(a.rec.scenes[0].build_index, 2);
  EXPECT_EQ(b.rec.scenes[0].build_index, 2);

  TestClient& late = InRoom("late", "2");
  ASSERT_TRUE(Pump([&] { return late.rec.scenes.size() == 1; }));
  EXPECT_EQ(late.rec.scenes[0], (SceneRef{2, ""}));
  auto& ev = late.rec.events;
  // A missing "joined_room" would make the first search return end(), which is not less than
  // anything in the list, so the check would fail. The scene itself is known to be there from the
  // wait above.
  EXPECT_LT(std::find(ev.begin(), ev.end(), "joined_room"),
            std::find(ev.begin(), ev.end(), "load_scene 2"));

  // A client without scene sync is told nothing.
  TestClient& plain = Connected("plain");
  plain.client.JoinRoom("2");
  ASSERT_TRUE(Pump([&] { return plain.client.InRoom(); }));
  // Something that must not arrive cannot be waited for, so time is given for a stray scene
  // message to show up before the check.
  Settle();
  EXPECT_TRUE(plain.rec.scenes.empty());
  // The room's state still names the scene; only the callback is held back.
  EXPECT_EQ(plain.client.room().scene.build_index, 2);
}

// One way to make a request fail and how the client should hear of it. The name serves both as the
// trace label and as the nickname of the client that runs the case.
struct FailureCase {
  const char* name;
  std::function<void(Client&)> act;
  const char* event;
  ErrorCode code;
};

TEST_P(RoomsTest, FailedOperationsReportCodeAndMessage) {
  // Keeps the room "taken" in existence for the whole loop, which the "create existing" case
  // depends on.
  TestClient& owner = InRoom("owner", "taken");
  (void)owner;
  const FailureCase cases[] = {
      {"join missing", [](Client& c) { c.JoinRoom("nowhere"); }, "join_failed",
       ErrorCode::kRoomDoesNotExist},
      {"create existing", [](Client& c) { c.CreateRoom("taken"); }, "create_failed",
       ErrorCode::kRoomAlreadyExists},
      {"too many players",
       [](Client& c) {
         // The name is not in use, so the refusal comes from the maximum of 20 players.
         c.CreateRoom("big", {20, true, true});
       },
       "create_failed", ErrorCode::kInvalidOperation},
  };
  for (const auto& fc : cases) {
    SCOPED_TRACE(fc.name);
    // A fresh client for each case, so its failure list starts empty and failures[0] belongs to
    // this case.
    TestClient& c = InLobby(fc.name);
    fc.act(c.client);
    ASSERT_TRUE(Pump([&] { return c.rec.Has(fc.event); }));
    ASSERT_EQ(c.rec.failures.size(), 1u);
    EXPECT_EQ(c.rec.failures[0].first, fc.code);
    EXPECT_FALSE(c.rec.failures[0].second.empty());
    EXPECT_TRUE(c.client.InLobby());
  }
}

TEST_P(RoomsTest, JoinRandomFindsAnOpenRoomOrFails) {
  TestClient& seeker = Connected("seeker");
  seeker.client.JoinRandomRoom();
  ASSERT_TRUE(Pump([&] { return seeker.rec.Has("join_random_failed"); }));
  EXPECT_EQ(seeker.rec.failures.at(0).first, ErrorCode::kNoRandomMatch);
  // The seeker never entered the lobby, so after the failure it is back on the master server, not
  // in a lobby.
  EXPECT_EQ(seeker.client.state(), ClientState::kOnMaster);

  InRoom("host", "open");
  seeker.client.JoinRandomRoom();
  ASSERT_TRUE(Pump([&] { return seeker.client.InRoom(); }));
  EXPECT_EQ(seeker.client.room().name, "open");
}

TEST_P(RoomsTest, ClientRefusesOperationsOutOfPlace) {
  TestClient& a = InRoom("a", "1");
  EXPECT_FALSE(a.client.JoinRoom("2"));  // already in a room
  EXPECT_FALSE(a.client.JoinLobby());
  EXPECT_FALSE(a.client.CreateRoom(std::string(kMaxRoomNameBytes + 1, 'x')));
  EXPECT_FALSE(a.client.Rpc(12345, "Nope", RpcTarget::kAll));  // no such view
  // The view is real and a's own, created while the arguments are evaluated, which leaves the
  // method name as the reason for refusal.
  EXPECT_FALSE(a.client.Rpc(a.client.Instantiate("P", {}), "bad name!", RpcTarget::kAll));
  // Counted in the client's own log: the five calls above are turned down before anything is sent,
  // and each leaves a line.
  EXPECT_GE(a.log.Count("refused"), 5u);
  TestClient& b = Connected("b");
  // Zero is the failure value of Instantiate; real view ids are greater than zero.
  EXPECT_EQ(b.client.Instantiate("P", {}), 0);  // not in a room
}

TEST_P(RoomsTest, EmbeddedServerStopsCleanlyAndClientsHearOfIt) {
  TestClient& a = InRoom("a", "1");
  // With reconnecting off, losing the server is final and the client settles in kDisconnected.
  a.client.SetReconnectPolicy({.enabled = false});
  server_->Stop();
  ASSERT_TRUE(Pump([&] { return a.rec.Has("disconnected"); }));
  EXPECT_EQ(a.client.state(), ClientState::kDisconnected);
  EXPECT_TRUE(a.client.room().players.empty());
}

TEST_P(RoomsTest, UnreachableServerReportsDisconnected) {
  // The port has to be read before the reset, which leaves server_ null.
  uint16_t port = server_->port();
  server_.reset();
  TestClient& c = NewClient();
  c.client.SetConnectTimeout(300);
  // True means only that the attempt has begun. That nobody answers is reported later, through the
  // "disconnected" event.
  ASSERT_TRUE(c.client.Connect("127.0.0.1", port));
  ASSERT_TRUE(Pump([&] { return c.rec.Has("disconnected"); }));
  EXPECT_FALSE(c.client.IsConnected());
}

// Runs every test above twice, with parameter 0 and with 2; IoThreadsName supplies the suffix that
// tells the two runs apart in test names.
INSTANTIATE_TEST_SUITE_P(Server, RoomsTest, ::testing::Values(0, 2), IoThreadsName);

}  // namespace
}  // namespace carcity::net::testing
