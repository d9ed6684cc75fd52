// The half-open budget on its own: per address, in all, and the flood's two log lines.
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
