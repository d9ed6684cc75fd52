// Buffered calls of rooms that empty are freed over later rounds of the server loop, a bounded
// number at a time, and none is lost from a room that lives on.
#include <gtest/gtest.h>

#include "platform/net/room_service.h"

namespace carcity::net {
namespace {

class Recording : public Transport {
 public:
  bool Send(PeerId peer, uint8_t, bool, const SharedBytes& bytes) override {
    sent[peer].push_back(bytes);
    return true;
  }
  void Disconnect(PeerId, bool) override {}
  std::map<PeerId, std::vector<SharedBytes>> sent;
};

class DeferredFreeTest : public ::testing::Test {
 protected:
  DeferredFreeTest() : service_(transport_, log_, Unlimited()) {}
  static PeerLimits Unlimited() {
    PeerLimits l;
    l.messages_per_second = l.message_burst = 1u << 30;
    l.bytes_per_second = l.byte_burst = 1u << 30;
    l.seat_keep_ms = 0;  // a dropped peer leaves at once
    return l;
  }
  void Receive(PeerId peer, const Message& m, uint8_t channel = kReliableChannel) {
    auto bytes = Encode(m);
    service_.OnReceive(peer, channel, bytes, now_);
  }
  // A player in `room` (actor `actor`) with one view and `calls` buffered calls on it.
  int32_t Join(PeerId peer, const std::string& room, int32_t actor, int calls) {
    service_.OnConnect(peer, "127.0.0." + std::to_string(peer), "p", now_);
    Receive(peer, Hello{"p" + std::to_string(peer), {}});
    Receive(peer, JoinOrCreateRoom{room, {4, true, true}});
    int32_t view = actor * kViewIdsPerActor + 1;
    Receive(peer, Instantiate{view, "P", {}, kIdentityQuat, 0, {}});
    for (int i = 0; i < calls; ++i)
      Receive(peer, Rpc{RpcTarget::kAllBuffered, view, "Hit", {int32_t{i}}});
    return view;
  }
  // The calls a peer was sent, by their first argument.
  std::vector<int32_t> CallsSentTo(PeerId peer) {
    std::vector<int32_t> out;
    for (const auto& b : transport_.sent[peer]) {
      auto m = Decode(*b);
      if (m && std::holds_alternative<RpcEvent>(*m))
        out.push_back(std::get<int32_t>(std::get<RpcEvent>(*m).args.at(0)));
    }
    return out;
  }

  Log log_;
  Recording transport_;
  RoomService service_;
  uint64_t now_ = 1000;
};

TEST_F(DeferredFreeTest, EmptiedRoomsAreFreedInBoundedBatches) {
  const int kRooms = 3, kCalls = 2000;
  for (int r = 0; r < kRooms; ++r) Join(r + 1, "r" + std::to_string(r), 1, kCalls);
  transport_.sent.clear();  // the room service's copies are the only ones left
  ASSERT_EQ(service_.stats().buffered_calls, std::size_t{kRooms * kCalls});
  for (int r = 0; r < kRooms; ++r) service_.OnDisconnect(r + 1);
  EXPECT_EQ(service_.stats().rooms, 0u);
  EXPECT_EQ(service_.stats().buffers_to_free, std::size_t{kRooms * kCalls});

  std::size_t left = kRooms * kCalls, rounds = 0;
  while (left > 0 && rounds < 100) {
    service_.Tick(++now_);
    std::size_t now_left = service_.stats().buffers_to_free;
    EXPECT_LE(left - now_left, DeferredFree::kPerRound);
    left = now_left;
    ++rounds;
  }
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(rounds, (kRooms * kCalls + DeferredFree::kPerRound - 1) / DeferredFree::kPerRound);
}

TEST_F(DeferredFreeTest, LeaverTakesOnlyItsOwnCallsAndTheRestKeepTheirOrder) {
  int32_t va = Join(1, "room", 1, 0);
  int32_t vb = Join(2, "room", 2, 0);
  // Interleaved: even numbers on a's view, odd on b's.
  for (int i = 0; i < 200; ++i) {
    PeerId from = i % 2 ? 2 : 1;
    Receive(from, Rpc{RpcTarget::kAllBuffered, i % 2 ? vb : va, "Hit", {int32_t{i}}});
  }
  service_.OnDisconnect(1);
  EXPECT_EQ(service_.stats().buffered_calls, 100u);
  EXPECT_EQ(service_.stats().buffers_to_free, 100u);
  Join(3, "room", 3, 0);
  std::vector<int32_t> expected;
  for (int i = 1; i < 200; i += 2) expected.push_back(i);
  EXPECT_EQ(CallsSentTo(3), expected);
}

}  // namespace
}  // namespace carcity::net
