// Network views, remote calls, buffering, ownership and poses against a real server.
#include "platform/net/net_harness.h"

namespace carcity::net::testing {
namespace {

class ViewsTest : public NetFixture {};

// Keeps only the method names, in order of delivery and with repeats, so tests can compare what a
// client was called with as one list.
std::vector<std::string> Methods(const Recorder& r) {
  std::vector<std::string> out;
  for (const auto& c : r.rpcs) out.push_back(c.method);
  return out;
}

TEST_P(ViewsTest, InstantiateReachesEveryClientAndLaterJoiners) {
  TestClient& a = InRoom("a", "1");
  TestClient& b = InRoom("b", "1");
  ASSERT_TRUE(AllSee({&a, &b}, 2));
  int32_t id = a.client.Instantiate("cars/Sedan", {5.07f, 2.13f, -22.41f}, {0, 0.7071f, 0, 0.7071f},
                                    0, {int32_t{3}, std::string("red")});
  ASSERT_GT(id, 0);
  // A view id carries the number of the actor that created it: actor 1's first view is 1 * 1000 +
  // 1 = 1001, and 1001 / 1000 gives 1 again.
  EXPECT_EQ(id / kViewIdsPerActor, a.actor());
  EXPECT_TRUE(a.client.FindView(id)->is_mine);
  EXPECT_TRUE(a.rec.instantiated.empty());  // the caller builds its own copy

  // Other clients learn of the view through the server, so b has to be waited for, while a could
  // find it at once.
  ASSERT_TRUE(Pump([&] { return b.client.FindView(id) != nullptr; }));
  const NetworkView* v = b.client.FindView(id);
  EXPECT_EQ(v->prefab, "cars/Sedan");
  EXPECT_EQ(v->owner, a.actor());
  EXPECT_FALSE(v->is_mine);
  EXPECT_FLOAT_EQ(v->position[2], -22.41f);
  EXPECT_FLOAT_EQ(v->rotation[3], 0.7071f);
  // Has to stop the test on a mismatch, since the next line indexes data[1].
  ASSERT_EQ(v->data.size(), 2u);
  EXPECT_EQ(std::get<std::string>(v->data[1]), "red");

  int32_t second = a.client.Instantiate("Player", {});
  EXPECT_NE(second, id);
  TestClient& late = InRoom("late", "1");
  ASSERT_TRUE(Pump([&] { return late.client.views().size() == 2; }));
  // Compares the whole list, so the late joiner must be told of both views, once each and in the
  // order they were created.
  EXPECT_EQ(late.rec.instantiated, (std::vector<int32_t>{id, second}));

  ASSERT_TRUE(a.client.Destroy(id));
  EXPECT_FALSE(b.client.Destroy(second));  // not its own
  // Checks both kinds of receiver: b, which saw the view being created, and late, which was told
  // of it on joining.
  ASSERT_TRUE(Pump([&] { return !b.client.FindView(id) && !late.client.FindView(id); }));
  EXPECT_TRUE(b.rec.Has("destroy " + std::to_string(id)));
  // The refused Destroy above left a's second view standing.
  EXPECT_TRUE(b.client.FindView(second));
}

TEST_P(ViewsTest, TargetsChooseTheReceivers) {
  TestClient& a = InRoom("a", "1");
  TestClient& b = InRoom("b", "1");
  TestClient& c = InRoom("c", "1");
  ASSERT_TRUE(AllSee({&a, &b, &c}, 3));
  int32_t id = b.client.Instantiate("Player", {});
  // A client refuses a call on a view it does not know, so a must have b's view before it makes
  // its own call on it below.
  ASSERT_TRUE(Pump([&] { return a.client.FindView(id) && c.client.FindView(id); }));

  b.client.Rpc(id, "ToAll", RpcTarget::kAll);
  b.client.Rpc(id, "ToOthers", RpcTarget::kOthers);
  b.client.Rpc(id, "ToMaster", RpcTarget::kMasterClient);
  a.client.Rpc(id, "MasterToMaster", RpcTarget::kMasterClient);
  // Serves as an end marker. One sender's calls arrive in order, so a client that has "Last" has
  // already been given every earlier call of b's that was meant for it.
  b.client.Rpc(id, "Last", RpcTarget::kAll);
  ASSERT_TRUE(Pump(
      [&] { return a.rec.Has("rpc Last") && b.rec.Has("rpc Last") && c.rec.Has("rpc Last"); }));
  using V = std::vector<std::string>;
  // Needed for a alone: as the first to join it is the master client, and it receives calls from
  // two senders whose relative order is not fixed.
  auto sorted = [](V v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  // Calls of different senders may interleave either way; b's own come in its order.
  EXPECT_EQ(sorted(Methods(a.rec)), (V{"Last", "MasterToMaster", "ToAll", "ToMaster", "ToOthers"}));
  // The sender gets its own kAll calls but not kOthers, and the kMasterClient calls go to a, so
  // two of the five remain.
  EXPECT_EQ(Methods(b.rec), (V{"ToAll", "Last"}));
  // As neither sender nor master, c misses both master calls and gets the other three in b's
  // order.
  EXPECT_EQ(Methods(c.rec), (V{"ToAll", "ToOthers", "Last"}));
  EXPECT_EQ(c.rec.rpcs[0].sender, b.actor());
  EXPECT_EQ(c.rec.rpcs[0].view_id, id);
}

TEST_P(ViewsTest, ArgumentsOfEveryTypeArriveIntact) {
  TestClient& a = InRoom("a", "1");
  TestClient& b = InRoom("b", "1");
  ASSERT_TRUE(AllSee({&a, &b}, 2));
  int32_t id = a.client.Instantiate("Player", {});
  // One value of each type, with the awkward ones among them: a negative number, text outside
  // ASCII, an empty string inside a list and an empty list. The floats, 15.5 and 0.5, are exact in
  // binary, so plain equality works on them.
  const Values args = {int32_t{-7},
                       15.5f,
                       true,
                       std::string("Игрок 1 убил игрока 2"),
                       Vec2{1, 2},
                       Vec3{1, 2, 3},
                       Quat{0, 0, 0, 1},
                       std::vector<int32_t>{1, 2, 3},
                       std::vector<float>{0.5f},
                       std::vector<bool>{true, false},
                       std::vector<std::string>{"a", ""},
                       std::vector<Vec2>{{1, 1}},
                       std::vector<Vec3>{{1, 2, 3}, {4, 5, 6}},
                       std::vector<Quat>{}};
  ASSERT_TRUE(a.client.Rpc(id, "RPC_Everything", RpcTarget::kOthers, args));
  ASSERT_TRUE(Pump([&] { return b.rec.rpcs.size() == 1; }));
  // Equality of the variants covers the type as well as the value, so the empty Quat list must
  // come back as a list of Quat and not as some other empty list.
  EXPECT_EQ(b.rec.rpcs[0].args, args);
}

TEST_P(ViewsTest, OneSendersCallsArriveInOrderEverywhere) {
  TestClient& a = InRoom("a", "1");
  TestClient& b = InRoom("b", "1");
  TestClient& c = InRoom("c", "1");
  ASSERT_TRUE(AllSee({&a, &b, &c}, 3));
  int32_t va = a.client.Instantiate("P", {});
  int32_t vb = b.client.Instantiate("P", {});
  // Each client must know the views it will be called on before the flood starts, and c, which
  // sends nothing, must know both.
  ASSERT_TRUE(Pump([&] {
    return c.client.FindView(va) && c.client.FindView(vb) && a.client.FindView(vb) &&
           b.client.FindView(va);
  }));
  constexpr int kCalls = 300;
  for (int i = 0; i < kCalls; ++i) {
    a.client.Rpc(va, "Seq", RpcTarget::kAll, {int32_t{i}});
    b.client.Rpc(vb, "Seq", RpcTarget::kAll, {int32_t{i}});
    // The condition is true from the start, so this is not a wait but a short turn for the clients
    // at i = 0, 50, 100 and so on up to 250, which spreads the sending out.
    if (i % 50 == 0) Pump([] { return true; });
  }
  ASSERT_TRUE(Pump([&] {
    // kAll includes the sender, so each of the three clients ends up with 2 * 300 = 600 calls.
    for (auto* r : {&a.rec, &b.rec, &c.rec})
      if (r->rpcs.size() != 2 * kCalls) return false;
    return true;
  }));
  // Per sender in send order, and every client sees the same interleaving.
  for (auto* r : {&a.rec, &b.rec, &c.rec}) {
    // A sender's counter starts at 0 on first use and goes up with each of its calls, so a lost,
    // repeated or swapped call breaks the match from there on.
    std::map<int32_t, int> next;
    for (const auto& call : r->rpcs)
      EXPECT_EQ(std::get<int32_t>(call.args[0]), next[call.sender]++);
  }
  // All three lists hold 600 calls, so i is in range for each. Comparing senders is enough: the
  // numbers per sender were checked above, so the same sender at the same index means the same
  // call.
  for (std::size_t i = 0; i < a.rec.rpcs.size(); ++i) {
    EXPECT_EQ(a.rec.rpcs[i].sender, c.rec.rpcs[i].sender);
    EXPECT_EQ(b.rec.rpcs[i].sender, c.rec.rpcs[i].sender);
  }
}

TEST_P(ViewsTest, BufferedCallsReplayToLaterJoinersInOrder) {
  TestClient& a = InRoom("a", "1");
  TestClient& b = InRoom("b", "1");
  ASSERT_TRUE(AllSee({&a, &b}, 2));
  int32_t pa = a.client.Instantiate("Player", {});
  int32_t car = b.client.Instantiate("cars/Sedan", {});
  ASSERT_TRUE(Pump([&] { return a.client.FindView(car) && b.client.FindView(pa); }));

  a.client.Rpc(pa, "RPC_SetCustomization", RpcTarget::kAllBuffered, {pa});
  a.client.Rpc(pa, "RPC_SetPlayerTag", RpcTarget::kAllBuffered);
  a.client.Rpc(pa, "SwitchWeapons", RpcTarget::kAll, {int32_t{1}, pa});  // not kept
  // Made by b on a's view, so it may land anywhere among a's calls. The full order is therefore
  // taken from what b saw instead of being written out.
  b.client.Rpc(pa, "RPC_TakeDamage", RpcTarget::kAllBuffered, {15.f, std::string("b")});
  a.client.Rpc(pa, "RPCEnterVehicle", RpcTarget::kOthersBuffered, {pa, car});
  a.client.Rpc(pa, "RPC_SetHealthBar", RpcTarget::kAllBuffered, {pa, 85.f});
  ASSERT_TRUE(Pump([&] { return b.rec.Has("rpc RPC_SetHealthBar"); }));

  TestClient& late = InRoom("late", "1");
  // Six calls were made and one of them was not buffered, which leaves five to replay.
  ASSERT_TRUE(Pump([&] { return late.rec.rpcs.size() == 5; }));
  // The wait ends as soon as the fifth call is in; this leaves time for a sixth that should not
  // come.
  Settle();
  // The later joiner replays the buffered calls in the order the room saw them.
  auto seen = Methods(b.rec);
  // b's record is the one to compare with, because a, as the sender, does not get its own
  // kOthersBuffered call. Only the unbuffered call has to be taken out.
  seen.erase(std::remove(seen.begin(), seen.end(), "SwitchWeapons"), seen.end());
  EXPECT_EQ(Methods(late.rec), seen);
  auto from_a = Methods(late.rec);
  // Without b's single call, what remains is a's four, whose order is fixed.
  from_a.erase(std::remove(from_a.begin(), from_a.end(), "RPC_TakeDamage"), from_a.end());
  using V = std::vector<std::string>;
  EXPECT_EQ(from_a,
            (V{"RPC_SetCustomization", "RPC_SetPlayerTag", "RPCEnterVehicle", "RPC_SetHealthBar"}));
  for (const auto& call : late.rec.rpcs) {
    if (call.method == "RPC_TakeDamage") {
      // A replayed call keeps its original sender and is not credited to a, the owner of the view.
      EXPECT_EQ(call.sender, b.actor());
    }
    if (call.method == "RPCEnterVehicle") {
      EXPECT_EQ(call.args, (Values{pa, car}));
    }
  }
  // Both views exist before the first replayed call.
  auto& ev = late.rec.events;
  auto first_rpc = std::find(ev.begin(), ev.end(), "rpc RPC_SetCustomization");
  // If the car's event were missing, the search would return end(), which does not come before the
  // first call, and the check would fail.
  EXPECT_LT(std::find(ev.begin(), ev.end(), "instantiate " + std::to_string(car) + " cars/Sedan"),
            first_rpc);
}

TEST_P(ViewsTest, OwnerLeavingRemovesItsObjectsAndTheirBufferedCalls) {
  TestClient& a = InRoom("a", "1");
  TestClient& b = InRoom("b", "1");
  ASSERT_TRUE(AllSee({&a, &b}, 2));
  int32_t va = a.client.Instantiate("Player", {});
  int32_t vb = b.client.Instantiate("Player", {});
  ASSERT_TRUE(Pump([&] { return a.client.FindView(vb) && b.client.FindView(va); }));
  // Three pairings of caller and view owner. A buffered call is kept with the view it was made on,
  // not with its caller, so when a leaves, the first two go with va, although b made the second,
  // and the third stays with vb although a made it.
  a.client.Rpc(va, "OnA", RpcTarget::kAllBuffered);
  b.client.Rpc(va, "FromBOnA", RpcTarget::kAllBuffered);
  a.client.Rpc(vb, "FromAOnB", RpcTarget::kAllBuffered);
  ASSERT_TRUE(Pump([&] { return b.rec.rpcs.size() == 3; }));

  a.client.LeaveRoom();
  ASSERT_TRUE(Pump([&] { return b.client.room().players.size() == 1; }));
  // The whole list is compared, so b must see exactly one removal and keep its own view.
  EXPECT_EQ(b.rec.destroyed, (std::vector<int32_t>{va}));
  EXPECT_FALSE(b.client.FindView(va));
  // The destroy comes before the player-left callback, so the game can still see who owned it.
  auto& ev = b.rec.events;
  EXPECT_LT(std::find(ev.begin(), ev.end(), "destroy " + std::to_string(va)),
            std::find(ev.begin(), ev.end(), "player_left " + std::to_string(a.actor())));
  // The leaver drops its own copies when the server has confirmed the leave, which may come after
  // the others have heard of it.
  EXPECT_TRUE(Pump([&] { return a.client.views().empty(); }));

  TestClient& late = InRoom("late", "1");
  ASSERT_TRUE(Pump([&] { return late.rec.rpcs.size() == 1; }));
  // The wait above is met by the first call; the pause gives a wrongly kept call the chance to
  // arrive before the count is checked again.
  Settle();
  EXPECT_EQ(late.rec.instantiated, (std::vector<int32_t>{vb}));
  ASSERT_EQ(late.rec.rpcs.size(), 1u);
  EXPECT_EQ(late.rec.rpcs[0].method, "FromAOnB");  // kept: it belongs to b's view
}

TEST_P(ViewsTest, OwnershipRequestTransferAndFailure) {
  TestClient& a = InRoom("a", "1");
  TestClient& b = InRoom("b", "1");
  TestClient& c = InRoom("c", "1");
  ASSERT_TRUE(AllSee({&a, &b, &c}, 3));
  int32_t car = a.client.Instantiate("cars/Sedan", {});
  ASSERT_TRUE(Pump([&] { return b.client.FindView(car) && c.client.FindView(car); }));

  // The recorder's text names both the view and the one asking, so the match also proves that the
  // owner is told who wants the car.
  std::string request =
      "ownership_request " + std::to_string(car) + " by " + std::to_string(b.actor());
  b.client.RequestOwnership(car);
  ASSERT_TRUE(Pump([&] { return a.rec.Has(request); }));
  // A request goes to the view's current owner only, not to the whole room.
  EXPECT_FALSE(c.rec.Has(request));

  a.client.TransferOwnership(car, b.actor());
  std::string moved =
      "ownership_transferred " + std::to_string(car) + " from " + std::to_string(a.actor());
  // Everyone hears of the transfer, the former and the new owner included, and the event names the
  // former owner.
  ASSERT_TRUE(Pump([&] { return a.rec.Has(moved) && b.rec.Has(moved) && c.rec.Has(moved); }));
  EXPECT_TRUE(b.client.FindView(car)->is_mine);
  EXPECT_FALSE(a.client.FindView(car)->is_mine);
  EXPECT_EQ(c.client.FindView(car)->owner, b.actor());

  // The former owner cannot give it away again, nor can anyone give a view that does not exist.
  a.client.TransferOwnership(car, c.actor());
  // Failures are reported to the client that asked, which is why a and c each wait for a different
  // event.
  c.client.RequestOwnership(999999);
  ASSERT_TRUE(Pump([&] {
    return a.rec.Has("ownership_failed " + std::to_string(car) + " by " +
                     std::to_string(a.actor())) &&
           c.rec.Has("ownership_failed 999999 by " + std::to_string(c.actor()));
  }));
  // Neither refused attempt changed the owner.
  EXPECT_EQ(c.client.FindView(car)->owner, b.actor());
  b.client.TransferOwnership(car, 4242);  // no such player
  ASSERT_TRUE(Pump([&] {
    return b.rec.Has("ownership_failed " + std::to_string(car) + " by " +
                     std::to_string(b.actor()));
  }));

  // The car now goes with its new owner, not with the one who made it.
  a.client.LeaveRoom();
  // Objects are destroyed before their owner is reported as gone, so once c lists two players, a
  // car that left with a would already be missing.
  ASSERT_TRUE(Pump([&] { return c.client.room().players.size() == 2; }));
  EXPECT_TRUE(c.client.FindView(car));
  b.client.LeaveRoom();
  // c is the only one left to watch: when b goes, the car it now owns goes too.
  ASSERT_TRUE(Pump([&] { return !c.client.FindView(car); }));
}

TEST_P(ViewsTest, PosesReachOthersFromTheOwnerOnly) {
  TestClient& a = InRoom("a", "1");
  TestClient& b = InRoom("b", "1");
  ASSERT_TRUE(AllSee({&a, &b}, 2));
  int32_t id = a.client.Instantiate("Player", {});
  ASSERT_TRUE(Pump([&] { return b.client.FindView(id); }));
  // Turned down in b's own client, which returns false. Had it taken effect, the position checked
  // below would be 9 instead of 2.
  EXPECT_FALSE(b.client.SendPose(id, {9, 9, 9}, kIdentityQuat));  // not b's view
  ASSERT_TRUE(a.client.SendPose(id, {1, 2, 3}, {0, 1, 0, 0}, {7, 8}));
  ASSERT_TRUE(Pump([&] { return !b.rec.poses.empty(); }));
  // The recorder keeps the extra bytes sent along with a pose; position and rotation are read from
  // the view itself.
  EXPECT_EQ(b.rec.poses.back(), (std::vector<uint8_t>{7, 8}));
  // Index 1 is the second component: 2 of {1, 2, 3} here, and 1 of {0, 1, 0, 0} for the rotation.
  EXPECT_FLOAT_EQ(b.client.FindView(id)->position[1], 2.f);
  EXPECT_FLOAT_EQ(b.client.FindView(id)->rotation[1], 1.f);
  // The sender gets no echo of its own pose.
  EXPECT_TRUE(a.rec.poses.empty());
}

TEST_P(ViewsTest, PausedDispatchKeepsMessagesInOrder) {
  TestClient& a = InRoom("a", "1");
  TestClient& b = InRoom("b", "1");
  ASSERT_TRUE(AllSee({&a, &b}, 2));
  b.client.SetDispatchPaused(true);
  int32_t id = a.client.Instantiate("Player", {});
  a.client.Rpc(id, "First", RpcTarget::kOthers);
  a.client.Rpc(id, "Second", RpcTarget::kOthers);
  // Gives the three messages time to reach b, so that the empty results below are due to the pause
  // and not to the network.
  Settle(200);
  EXPECT_TRUE(b.rec.rpcs.empty());
  EXPECT_FALSE(b.client.FindView(id));  // the model follows what was delivered
  b.client.SetDispatchPaused(false);
  ASSERT_TRUE(Pump([&] { return b.rec.rpcs.size() == 2; }));
  // The held messages are delivered in the order they came: the view first, then the two calls on
  // it.
  EXPECT_EQ(Methods(b.rec), (std::vector<std::string>{"First", "Second"}));
}

TEST_P(ViewsTest, BufferedCallsStopBeingKeptAtTheRoomsLimit) {
  // The fixture's server is replaced before any client connects, because its limits have to be set
  // when it starts.
  server_.reset();
  ServerOptions options;
  // Raised far beyond what the test sends, so that the flood below meets the room's limit on
  // buffered calls and not the limits on message or byte rate.
  options.limits.messages_per_second = options.limits.message_burst = 100000;
  options.limits.bytes_per_second = options.limits.byte_burst = 10'000'000;
  StartServer(options);
  TestClient& a = InRoom("a", "1");
  int32_t id = a.client.Instantiate("Player", {});
  // Fifty more than the room keeps, so the limit is clearly passed.
  const int kCalls = static_cast<int>(kMaxBufferedCallsPerRoom) + 50;
  for (int i = 0; i < kCalls; ++i) {
    a.client.Rpc(id, "Hit", RpcTarget::kAllBuffered, {int32_t{i}});
    if (i % 200 == 0) Pump([] { return true; });
  }
  // A full buffer stops calls from being kept, not from being delivered: a still gets every one of
  // them.
  ASSERT_TRUE(Pump([&] { return a.rec.rpcs.size() == static_cast<std::size_t>(kCalls); }));
  TestClient& late = InRoom("late", "1");
  ASSERT_TRUE(Pump([&] { return late.rec.rpcs.size() == kMaxBufferedCallsPerRoom; }));
  Settle();
  EXPECT_EQ(late.rec.rpcs.size(), kMaxBufferedCallsPerRoom);  // the first ones, in order
  // Each call carries its index. With room for N calls, 0 to N - 1 are kept, so a last value of N
  // - 1 shows that the newest calls were turned away and no older one was pushed out.
  EXPECT_EQ(std::get<int32_t>(late.rec.rpcs.back().args[0]),
            static_cast<int32_t>(kMaxBufferedCallsPerRoom) - 1);
  // Fifty calls found the buffer full, but the log mentions it once.
  EXPECT_EQ(server_log_.Count("buffered calls full"), 1u);
  EXPECT_TRUE(a.client.InRoom());
}

TEST_P(ViewsTest, ViewLimitPerClient) {
  TestClient& a = InRoom("a", "1");
  for (std::size_t i = 0; i < kMaxViewsPerActor; ++i) ASSERT_GT(a.client.Instantiate("P", {}), 0);
  // One past the limit gives 0, the failure value, and creates nothing.
  EXPECT_EQ(a.client.Instantiate("P", {}), 0);
  TestClient& b = InRoom("b", "1");
  // Exactly the limit and not one more, so the refused view did not reach the room either.
  ASSERT_TRUE(Pump([&] { return b.client.views().size() == kMaxViewsPerActor; }));
  // Destroying one makes room for another.
  a.client.Destroy(a.client.views().begin()->first);
  // Succeeds straight after the Destroy without a wait in between, so the client frees the place
  // itself and does not need the server's answer first.
  EXPECT_GT(a.client.Instantiate("P", {}), 0);
  EXPECT_TRUE(a.client.InRoom());
}

// As with the rooms tests, each test here runs once with parameter 0 and once with 2.
INSTANTIATE_TEST_SUITE_P(Server, ViewsTest, ::testing::Values(0, 2), IoThreadsName);

}  // namespace
}  // namespace carcity::net::testing
