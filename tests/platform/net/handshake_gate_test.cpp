// The half-open budget on its own: per address, in all, what completed handshakes earn, and
// the flood's two log lines.
#include "platform/net/handshake_gate.h"

#include <gtest/gtest.h>

namespace carcity::net {
namespace {

using V = HandshakeGate::Verdict;

TEST(HandshakeGate, BudgetPerAddressAndInAll) {
  Log log;
  HandshakeBudget b;
  b.per_address = 2;
  b.total = 3;
  HandshakeGate gate(log, 2, b);
  // Two hosts share the budget.
  EXPECT_EQ(gate.OnRequest(0, 1, 10), V::kAdmit);
  EXPECT_EQ(gate.OnRequest(1, 1, 10), V::kAdmit);
  EXPECT_EQ(gate.OnRequest(0, 1, 10), V::kRefuse);  // address 1 has two half-open
  EXPECT_EQ(gate.OnRequest(1, 2, 10), V::kAdmit);
  EXPECT_EQ(gate.OnRequest(1, 3, 10), V::kAdmitIfEvicted);  // a fourth in all
  gate.AfterEviction(1, 3, true, 2, 10);                    // address 2's gave way
  EXPECT_EQ(gate.OnRequest(0, 2, 10), V::kAdmitIfEvicted);
  gate.AfterEviction(0, 2, false, 0, 10);  // nothing to end on host 0: refused after all
  // A host's recount replaces what it had: address 1 completed its handshakes on host 0.
  gate.Recount(0, {}, 0, 20);
  EXPECT_EQ(gate.OnRequest(0, 1, 20), V::kAdmit);
  auto s = gate.stats();
  EXPECT_EQ(s.refused, 2u);
  EXPECT_EQ(s.evicted, 1u);
}

// A completed handshake frees its place at once (no waiting for the host's recount), and each
// one earns its address a place more, up to the known-address budget; an address that never
// completes one keeps the plain budget.
TEST(HandshakeGate, CompletedHandshakesFreeTheirPlaceAndEarnTheAddressMore) {
  Log log;
  HandshakeBudget b;
  b.per_address = 2;
  b.per_known_address = 4;
  b.total = 5;
  HandshakeGate gate(log, 2, b);
  EXPECT_EQ(gate.OnRequest(0, 1, 10), V::kAdmit);
  EXPECT_EQ(gate.OnRequest(1, 1, 10), V::kAdmit);
  EXPECT_EQ(gate.OnRequest(0, 1, 10), V::kRefuse);
  gate.OnCompleted(0, 1);  // one place free, and one earned
  EXPECT_EQ(gate.AddressBudget(1), 3u);
  EXPECT_EQ(gate.OnRequest(0, 1, 11), V::kAdmit);
  EXPECT_EQ(gate.OnRequest(0, 1, 11), V::kAdmit);
  EXPECT_EQ(gate.OnRequest(0, 1, 11), V::kRefuse);  // three half-open: its budget now
  for (int i = 0; i < 3; ++i) gate.OnCompleted(i % 2, 1);
  EXPECT_EQ(gate.AddressBudget(1), 4u);  // never beyond the known-address budget
  EXPECT_EQ(gate.AddressBudget(2), 2u);

  // Address 1 still has none half-open after its four completions; fill the total from others.
  EXPECT_EQ(gate.OnRequest(0, 2, 12), V::kAdmit);
  EXPECT_EQ(gate.OnRequest(0, 2, 12), V::kAdmit);
  EXPECT_EQ(gate.OnRequest(1, 3, 12), V::kAdmit);
  EXPECT_EQ(gate.OnRequest(1, 3, 12), V::kAdmit);
  EXPECT_EQ(gate.OnRequest(1, 4, 12), V::kAdmit);
  EXPECT_EQ(gate.OnRequest(1, 5, 12), V::kAdmitIfEvicted);
  gate.AfterEviction(1, 5, false, 0, 12);  // none old enough to end: refused
  gate.OnCompleted(1, 3);
  EXPECT_EQ(gate.OnRequest(1, 5, 13), V::kAdmit);
  // A completion the host's recount has already taken away frees nothing twice.
  gate.Recount(0, {{2, 2}}, 0, 14);
  gate.Recount(1, {{3, 1}, {4, 1}, {5, 1}}, 0, 14);
  gate.OnCompleted(1, 6);
  EXPECT_EQ(gate.OnRequest(0, 7, 15), V::kAdmitIfEvicted);
  EXPECT_EQ(gate.stats().refused, 3u);
}

TEST(HandshakeGate, AFloodIsLoggedOnceWhenItStartsAndOnceWhenItIsOver) {
  Log log;
  HandshakeBudget b;
  b.per_address = 1;
  b.flood_quiet_ms = 1000;
  HandshakeGate gate(log, 2, b);
  gate.OnRequest(1, 9, 1000);
  for (uint64_t t = 1000; t < 1000 + kFloodLogAfter + 50; ++t) {
    EXPECT_EQ(gate.OnRequest(1, 9, t), V::kRefuse);
    // The other host's thread read the clock a moment earlier: not a quiet second.
    gate.Recount(0, {}, 0, t - 5);
  }
  EXPECT_EQ(log.Count("connection flood:"), 1u);
  EXPECT_EQ(log.Count("connection flood over"), 0u);
  gate.Recount(0, {}, 0, 1000 + kFloodLogAfter + 50 + b.flood_quiet_ms);
  EXPECT_EQ(log.Count("connection flood over"), 1u);
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(gate.stats().floods, 1u);
  // A handful of refusals (players behind one address connecting at once) is not a flood.
  log.Clear();
  for (int i = 0; i < 5; ++i) gate.OnRequest(1, 9, 5000);
  gate.Recount(1, {}, 0, 9000);
  EXPECT_EQ(log.Lines().size(), 0u);
}

}  // namespace
}  // namespace carcity::net
