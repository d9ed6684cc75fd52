#pragma once
// The server's budget for half-open connections. ENet gives every connection request a peer slot
// and keeps answering it for seconds, so a flood of requests (cheap to send, often from forged
// addresses) would fill every slot and lock real players out. Each of the server's hosts asks the
// gate before ENet sees a request; the gate holds the half-open connections per address and in
// all within budget, and logs a flood once when it starts and once when it ends. A host tells the
// gate at once when a handshake completes, so a burst of real players, who answer within a round
// trip, drains as fast as it comes; an address that completed handshakes earns a larger budget
// (players behind one router), which forged addresses never do.
//
// Thread-safe: every I/O thread's host shares one gate.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/log.h"
#include "platform/net/limits.h"

namespace carcity::net {

struct HandshakeBudget {
  std::size_t per_address = kMaxHalfOpenPerAddress;
  std::size_t per_known_address = kMaxHalfOpenPerKnownAddress;  // after completed handshakes
  std::size_t total = kMaxHalfOpenTotal;
  uint32_t spare_ms = kHalfOpenSpareMs;      // a half-open connection this young is not ended
  uint32_t timeout_ms = kHalfOpenTimeoutMs;  // a half-open connection is ended after this long
  uint32_t flood_quiet_ms = kFloodQuietMs;   // a flood is over after this long without refusals
};

class HandshakeGate {
 public:
  HandshakeGate(Log& log, std::size_t hosts, HandshakeBudget budget = {});

  enum class Verdict {
    kAdmit,
    kAdmitIfEvicted,  // the total is spent: admit only after ending the host's oldest half-open
    kRefuse,
  };
  // A connection request from `ip` (ENet's address.host) reached host `host`. An admitted
  // request counts as half-open until the host's next Recount().
  Verdict OnRequest(std::size_t host, uint32_t ip, uint64_t now_ms);
  // Host `host` ended a half-open connection from `evicted_ip` to make room (after
  // kAdmitIfEvicted), or found none older than `spare_ms` to end (`evicted` false: the request
  // is refused, and the client's resend tries again).
  void AfterEviction(std::size_t host, uint32_t ip, bool evicted, uint32_t evicted_ip,
                     uint64_t now_ms);
  // A handshake from `ip` on host `host` completed: no longer half-open, and the address has
  // shown it is real.
  void OnCompleted(std::size_t host, uint32_t ip);
  // The budget of half-open connections `ip` has now.
  std::size_t AddressBudget(uint32_t ip) const;
  // The half-open connections host `host` holds now, per address, and how many it ended for
  // being too old since the last call.
  void Recount(std::size_t host, std::unordered_map<uint32_t, uint32_t> half_open,
               std::size_t expired, uint64_t now_ms);

  const HandshakeBudget& budget() const { return budget_; }
  struct Stats {
    std::size_t refused = 0, evicted = 0, expired = 0, floods = 0;
  };
  Stats stats() const;

 private:
  struct HostCounts {
    std::unordered_map<uint32_t, uint32_t> per_address;
    std::size_t total = 0;
  };
  std::size_t AddressCount(uint32_t ip) const;
  std::size_t BudgetOf(uint32_t ip) const;
  std::size_t TotalCount() const;
  void Add(std::size_t host, uint32_t ip);
  void Remove(std::size_t host, uint32_t ip);
  void NoteFlood(uint32_t ip, uint64_t now_ms);
  void CheckFloodOver(uint64_t now_ms);

  Log& log_;
  HandshakeBudget budget_;
  mutable std::mutex mutex_;
  std::vector<HostCounts> hosts_;
  // Handshakes completed per address (capped at what earns the full budget); forgotten all at
  // once when it holds kKnownAddresses, which costs those addresses only their extra places.
  std::unordered_map<uint32_t, uint32_t> completed_;
  Stats stats_;
  // The flood in progress, if any.
  bool flooding_ = false;  // refusals seen, not yet quiet for flood_quiet_ms
  bool flood_logged_ = false;
  uint64_t flood_start_ms_ = 0, flood_last_ms_ = 0;
  std::size_t flood_refused_ = 0, flood_evicted_ = 0;
  std::unordered_set<uint32_t> flood_addresses_;  // at most kFloodAddressesCounted
};

}  // namespace carcity::net
