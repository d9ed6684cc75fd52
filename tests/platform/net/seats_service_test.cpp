// The room service's kept seats, driven message by message: a dropped player's seat, objects and
// buffered calls wait for it; only its own token takes the seat back; an old client is not sent
// what it cannot read; a seat not taken back in time is freed as a leave.
#include <gtest/gtest.h>

#include <set>

#include "platform/net/room_service.h"

namespace carcity::net {
namespace {

class Recording : public Transport {
 public:
  bool Send(PeerId peer, uint8_t, bool, const SharedBytes& bytes) override {
    sent[peer].push_back(bytes);
    return true;
  }
  void Disconnect(PeerId peer, bool) override { disconnected.insert(peer); }
  std::map<PeerId, std::vector<SharedBytes>> sent;
  std::set<PeerId> disconnected;
};

class SeatsTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kKeepMs = 500;
  SeatsTest() : service_(transport_, log_, Limits()) {}
  static PeerLimits Limits() {
    PeerLimits l;
    l.seat_keep_ms = kKeepMs;
    return l;
  }
  void Receive(PeerId peer, const Message& m, uint8_t version = kProtocolVersion) {
    auto bytes = Encode(m, version);
    service_.OnReceive(peer, kReliableChannel, bytes, now_);
  }
  void Hello(PeerId peer, uint8_t version = kProtocolVersion) {
    service_.OnConnect(peer, "127.0.0." + std::to_string(peer), "p", now_);
    Receive(peer, net::Hello{"p" + std::to_string(peer), {}}, version);
  }
  // A player in room "1" with one view; returns the view id.
  int32_t Join(PeerId peer, uint8_t version = kProtocolVersion) {
    Hello(peer, version);
    Receive(peer, JoinOrCreateRoom{"1", {4, true, true}}, version);
    int32_t view = Joined(peer).local_actor * kViewIdsPerActor + 1;
    Receive(peer, Instantiate{view, "Character", {}, kIdentityQuat, 0, {}}, version);
    return view;
  }
  std::vector<Message> Sent(PeerId peer) {
    std::vector<Message> out;
    for (const auto& b : transport_.sent[peer]) {
      auto m = Decode(*b);
      EXPECT_TRUE(m) << "undecodable packet to peer " << peer;
      if (m) out.push_back(*m);
    }
    return out;
  }
  template <typename T>
  std::vector<T> SentOf(PeerId peer) {
    std::vector<T> out;
    for (auto& m : Sent(peer))
      if (auto* t = std::get_if<T>(&m)) out.push_back(*t);
    return out;
  }
  JoinedRoom Joined(PeerId peer) {
    auto j = SentOf<JoinedRoom>(peer);
    EXPECT_FALSE(j.empty());
    return j.empty() ? JoinedRoom{} : j.back();
  }
  std::string UserOf(PeerId peer) { return SentOf<Welcome>(peer).at(0).user_id; }
  std::string TokenOf(PeerId peer) { return SentOf<SeatToken>(peer).at(0).token; }
  void Forget(PeerId peer) { transport_.sent[peer].clear(); }
  void Tick(uint64_t ms) {
    now_ += ms;
    service_.Tick(now_);
  }

  Log log_;
  Recording transport_;
  RoomService service_;
  uint64_t now_ = 1000;
};

TEST_F(SeatsTest, ADroppedPlayerTakesItsSeatBackWithItsTokenOnly) {
  int32_t a_view = Join(1);
  Receive(1, Rpc{RpcTarget::kAllBuffered, a_view, "Hit", {int32_t{1}}});
  int32_t b_view = Join(2);
  Join(3, /*version=*/2);  // a game from before kept seats
  std::string user = UserOf(1), token = TokenOf(1);
  EXPECT_EQ(token.size(), kSeatTokenBytes);
  EXPECT_NE(token, TokenOf(2));
  EXPECT_TRUE(SentOf<SeatToken>(3).empty());
  now_ += 50;
  Receive(1, Rpc{RpcTarget::kAll, a_view, "Hit", {int32_t{2}}});  // a last heard here

  // a's connection drops: the others hear it is away, nothing of it is removed, and the master
  // role moves on.
  Forget(2);
  Forget(3);
  now_ += 50;
  service_.OnDisconnect(1);
  auto away = SentOf<PlayerAway>(2);
  ASSERT_EQ(away.size(), 1u);
  EXPECT_EQ(away[0].actor, 1);
  EXPECT_TRUE(away[0].away);
  EXPECT_TRUE(SentOf<Destroyed>(2).empty());
  EXPECT_TRUE(SentOf<PlayerLeft>(2).empty());
  ASSERT_EQ(SentOf<MasterChanged>(2).size(), 1u);
  EXPECT_EQ(SentOf<MasterChanged>(2)[0].actor, 2);
  EXPECT_TRUE(SentOf<PlayerAway>(3).empty()) << "version 2 has no such message";
  EXPECT_EQ(service_.LocalRoom("1")->players, 3) << "the seat still counts";

  // While a is away b calls on a's object and its own.
  now_ += 100;
  Receive(2, Rpc{RpcTarget::kAllBuffered, a_view, "Hit", {int32_t{3}}});
  Receive(2, Rpc{RpcTarget::kOthersBuffered, b_view, "Hit", {int32_t{4}}});

  // Someone else with a's user id but not its token, or the token in the wrong room, or for a
  // user id that has no seat: all refused alike, and the seat stays.
  struct Case {
    const char* what;
    std::string room, user, token;
  };
  std::string wrong = token;
  wrong[0] = wrong[0] == '0' ? '1' : '0';
  std::vector<Case> cases = {{"wrong token", "1", user, wrong},
                             {"short token", "1", user, token.substr(0, 8)},
                             {"wrong room", "2", user, token},
                             {"unknown user", "1", "u999", token}};
  PeerId next = 10;
  for (const auto& c : cases) {
    Hello(next);
    Receive(next, ResumeRoom{c.room, c.user, c.token});
    auto failed = SentOf<OperationFailed>(next);
    ASSERT_EQ(failed.size(), 1u) << c.what;
    EXPECT_EQ(failed[0].code, ErrorCode::kSeatNotKept) << c.what;
    EXPECT_TRUE(SentOf<JoinedRoom>(next).empty()) << c.what;
    ++next;
  }
  EXPECT_EQ(service_.LocalRoom("1")->players, 3);

  // a comes back on a new connection with its token: the same actor, its object still its own,
  // every object of the room, then the end marker, then the buffered calls it had not got (it
  // says it got two calls, "Hit 1" and "Hit 2", before its link dropped).
  Forget(2);
  Hello(20);
  Receive(20, ResumeRoom{"1", user, token, 2});
  auto msgs = Sent(20);
  JoinedRoom joined = Joined(20);
  EXPECT_EQ(joined.local_actor, 1);
  EXPECT_EQ(joined.master_actor, 2);
  ASSERT_EQ(joined.players.size(), 3u);
  EXPECT_EQ(joined.players[0].user_id, user);
  std::vector<std::string> order;
  for (auto& m : msgs) {
    if (auto* i = std::get_if<Instantiated>(&m))
      order.push_back("view " + std::to_string(i->view.view_id) + " of " +
                      std::to_string(i->owner));
    if (std::holds_alternative<Resumed>(m)) order.push_back("resumed");
    if (auto* r = std::get_if<RpcEvent>(&m))
      order.push_back("Hit " + std::to_string(std::get<int32_t>(r->args[0])));
  }
  std::vector<std::string> expected = {"view 1001 of 1", "view 2001 of 2", "view 3001 of 3",
                                       "resumed",        "Hit 3",          "Hit 4"};
  EXPECT_EQ(order, expected);
  auto back = SentOf<PlayerAway>(2);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_FALSE(back[0].away);
  EXPECT_TRUE(SentOf<PlayerEntered>(2).empty()) << "nobody new came in";

  // The token is a secret: no log line holds it.
  EXPECT_EQ(log_.Count(token), 0u);
  EXPECT_GE(log_.Count("refused"), cases.size());
}

// However many of the calls sent to it a dropped client got, the resume sends each buffered call
// it had not got, once, and none it had: here b's three buffered calls all went to a, a was last
// heard before any of them, and its count of calls received tells where its link stopped.
class SeatsReplayTest : public SeatsTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(SeatsReplayTest, ExactlyTheBufferedCallsNotYetReceived) {
  const uint32_t got = GetParam();
  Join(1);
  int32_t b_view = Join(2);
  std::string user = UserOf(1), token = TokenOf(1);
  now_ += 100;
  Receive(2, Rpc{RpcTarget::kAllBuffered, b_view, "Hit", {int32_t{1}}});
  Receive(2, Rpc{RpcTarget::kAll, b_view, "Hit", {int32_t{2}}});  // not kept for anyone
  Receive(2, Rpc{RpcTarget::kOthersBuffered, b_view, "Hit", {int32_t{3}}});
  Receive(2, Rpc{RpcTarget::kAllBuffered, b_view, "Hit", {int32_t{4}}});
  service_.OnDisconnect(1);
  Receive(2, Rpc{RpcTarget::kAllBuffered, b_view, "Hit", {int32_t{5}}});  // while a is away
  Hello(20);
  Receive(20, ResumeRoom{"1", user, token, got});
  std::vector<int32_t> replayed;
  for (const auto& r : SentOf<RpcEvent>(20)) replayed.push_back(std::get<int32_t>(r.args[0]));
  // The calls a was sent, in order: Hit 1, 2, 3, 4; of those it got the first `got`.
  std::vector<int32_t> expected;
  for (int32_t hit : {1, 3, 4})
    if (static_cast<uint32_t>(hit == 1 ? 0 : hit - 1) >= got) expected.push_back(hit);
  expected.push_back(5);
  EXPECT_EQ(replayed, expected) << "a got " << got << " calls";
}

INSTANTIATE_TEST_SUITE_P(CallsReceived, SeatsReplayTest, ::testing::Values(0u, 1u, 2u, 3u, 4u));

TEST_F(SeatsTest, AConnectionNotYetSeenToDropIsTakenOverByItsToken) {
  Join(1);
  Join(2);
  std::string user = UserOf(1), token = TokenOf(1);
  Hello(5);
  Receive(5, ResumeRoom{"1", user, token});
  EXPECT_EQ(Joined(5).local_actor, 1);
  EXPECT_TRUE(transport_.disconnected.count(1)) << "the stale connection is closed";
  EXPECT_EQ(service_.LocalRoom("1")->players, 2);
  // The stale connection reporting its end later changes nothing.
  Forget(2);
  service_.OnDisconnect(1);
  EXPECT_TRUE(SentOf<PlayerAway>(2).empty());
  EXPECT_EQ(service_.LocalRoom("1")->players, 2);
}

TEST_F(SeatsTest, ASeatNotTakenBackInTimeIsFreedAsALeave) {
  int32_t a_view = Join(1);
  Receive(1, Rpc{RpcTarget::kAllBuffered, a_view, "Hit", {int32_t{1}}});
  Join(2);
  std::string user = UserOf(1), token = TokenOf(1);
  service_.OnDisconnect(1);
  EXPECT_EQ(service_.stats().buffered_calls, 1u);
  Forget(2);
  Tick(kKeepMs - 100);
  EXPECT_TRUE(SentOf<PlayerLeft>(2).empty()) << "still waiting";
  Tick(200);
  auto gone = SentOf<Destroyed>(2);
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0].view_id, a_view);
  ASSERT_EQ(SentOf<PlayerLeft>(2).size(), 1u);
  EXPECT_EQ(SentOf<PlayerLeft>(2)[0].actor, 1);
  EXPECT_EQ(service_.stats().buffered_calls, 0u);
  EXPECT_EQ(service_.LocalRoom("1")->players, 1);

  Hello(7);
  Receive(7, ResumeRoom{"1", user, token});
  EXPECT_EQ(SentOf<OperationFailed>(7).at(0).code, ErrorCode::kSeatNotKept);

  // A room whose players all dropped waits for them, then goes.
  service_.OnDisconnect(2);
  EXPECT_EQ(service_.stats().rooms, 1u);
  Tick(kKeepMs + 50);
  EXPECT_EQ(service_.stats().rooms, 0u);
}

TEST_F(SeatsTest, LeavingOrBeingDroppedByTheServerKeepsNoSeat) {
  Join(1);
  Join(2);
  Join(3);
  Receive(1, LeaveRoom{});
  EXPECT_EQ(service_.LocalRoom("1")->players, 2);
  // Something no game sends: the server drops the peer, and its seat goes with it.
  Receive(2, Welcome{"u1"});
  EXPECT_EQ(service_.LocalRoom("1")->players, 1);
}

}  // namespace
}  // namespace carcity::net
