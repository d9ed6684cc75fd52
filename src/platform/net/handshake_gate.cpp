/*
 * Keeps the counts of half-open handshakes per host and per address, and decides from them whether
 * a new request is admitted. A request is counted in OnRequest, and the count is taken back by
 * AfterEviction or OnCompleted, or replaced wholesale by the host's next Recount. Both limits are
 * sums over the hosts, so one mutex guards everything; the public methods take it and the private
 * helpers expect it held. Refusals and evictions also feed a flood state that NoteFlood opens and
 * Recount closes.
 */
#include "platform/net/handshake_gate.h"

#include <algorithm>
#include <cstdio>

namespace carcity::net {

namespace {
// Bounds the memory a flood from many addresses can take; past it the closing log line shows the
// count with a "+".
constexpr std::size_t kFloodAddressesCounted = 100000;
constexpr std::size_t kKnownAddresses = 100000;
}  // namespace

HandshakeGate::HandshakeGate(Log& log, std::size_t hosts, HandshakeBudget budget)
    : log_(log), budget_(budget), hosts_(hosts == 0 ? 1 : hosts) {}

std::size_t HandshakeGate::AddressCount(uint32_t ip) const {
  std::size_t n = 0;
  for (const auto& h : hosts_) {
    auto it = h.per_address.find(ip);
    if (it != h.per_address.end()) n += it->second;
  }
  return n;
}

std::size_t HandshakeGate::TotalCount() const {
  std::size_t n = 0;
  for (const auto& h : hosts_) n += h.total;
  return n;
}

// With per_address 8 and per_known_address 32, 5 completed handshakes give 13 and 40 would give
// 32. The outer max keeps a smaller per_known_address from lowering the budget below per_address.
std::size_t HandshakeGate::BudgetOf(uint32_t ip) const {
  auto it = completed_.find(ip);
  std::size_t earned = it == completed_.end() ? 0 : it->second;
  return std::max(budget_.per_address,
                  std::min(budget_.per_address + earned, budget_.per_known_address));
}

std::size_t HandshakeGate::AddressBudget(uint32_t ip) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return BudgetOf(ip);
}

void HandshakeGate::Add(std::size_t host, uint32_t ip) {
  ++hosts_[host].per_address[ip];
  ++hosts_[host].total;
}

void HandshakeGate::Remove(std::size_t host, uint32_t ip) {
  auto& h = hosts_[host];
  auto it = h.per_address.find(ip);
  // An address already gone, say after a Recount, leaves the total alone, so it stays the sum of
  // the per-address counts.
  if (it == h.per_address.end()) return;
  if (--it->second == 0) h.per_address.erase(it);
  --h.total;
}

HandshakeGate::Verdict HandshakeGate::OnRequest(std::size_t host, uint32_t ip, uint64_t now_ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (host >= hosts_.size()) return Verdict::kRefuse;
  if (AddressCount(ip) >= BudgetOf(ip)) {
    ++stats_.refused;
    ++flood_refused_;
    NoteFlood(ip, now_ms);
    return Verdict::kRefuse;
  }
  // Counted before the total is checked: with a total of 512, the 513th request is the first to
  // need an eviction.
  Add(host, ip);
  if (TotalCount() > budget_.total) return Verdict::kAdmitIfEvicted;
  return Verdict::kAdmit;
}

void HandshakeGate::AfterEviction(std::size_t host, uint32_t ip, bool evicted, uint32_t evicted_ip,
                                  uint64_t now_ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (host >= hosts_.size()) return;
  // The new request was already counted by OnRequest, so an eviction removes only the old one, and
  // a failed one takes the new count back.
  if (evicted) {
    Remove(host, evicted_ip);
    ++stats_.evicted;
    ++flood_evicted_;
  } else {
    Remove(host, ip);
    ++stats_.refused;
    ++flood_refused_;
  }
  NoteFlood(ip, now_ms);
}

void HandshakeGate::OnCompleted(std::size_t host, uint32_t ip) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (host >= hosts_.size()) return;
  Remove(host, ip);
  auto it = completed_.find(ip);
  if (it == completed_.end()) {
    if (completed_.size() >= kKnownAddresses) completed_.clear();
    it = completed_.emplace(ip, 0).first;
  }
  // Stops at the full budget: with 8 and 32 the count ends at 24.
  if (budget_.per_address + it->second < budget_.per_known_address) ++it->second;
}

void HandshakeGate::Recount(std::size_t host, std::unordered_map<uint32_t, uint32_t> half_open,
                            std::size_t expired, uint64_t now_ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (host >= hosts_.size()) return;
  auto& h = hosts_[host];
  // Summed before the move below empties half_open.
  h.total = 0;
  for (const auto& [ip, n] : half_open) h.total += n;
  h.per_address = std::move(half_open);
  stats_.expired += expired;
  CheckFloodOver(now_ms);
}

void HandshakeGate::NoteFlood(uint32_t ip, uint64_t now_ms) {
  if (flood_addresses_.size() < kFloodAddressesCounted) flood_addresses_.insert(ip);
  if (!flooding_) {
    flooding_ = true;
    flood_start_ms_ = now_ms;
  }
  flood_last_ms_ = std::max(flood_last_ms_, now_ms);
  // A few players connecting at once from one address are refused a moment too; only a
  // sustained run of refusals is a flood.
  if (flood_logged_ || flood_refused_ + flood_evicted_ < kFloodLogAfter) return;
  flood_logged_ = true;
  ++stats_.floods;
  char line[200];
  std::snprintf(line, sizeof line,
                "connection flood: handshakes beyond %zu per address or %zu in all are refused",
                budget_.per_address, budget_.total);
  log_.Write(line);
}

// Only Recount calls this, so a flood ends at a sweep, not at a timer. A burst too short to be
// logged is reset silently. The logged duration runs to the last refusal and leaves out the quiet
// time.
void HandshakeGate::CheckFloodOver(uint64_t now_ms) {
  // Hosts on other threads read the clock a moment apart: `now_ms` may be a little older than
  // the last refusal.
  if (!flooding_ || now_ms < flood_last_ms_ + budget_.flood_quiet_ms) return;
  flooding_ = false;
  if (!flood_logged_) {
    flood_refused_ = flood_evicted_ = 0;
    flood_addresses_.clear();
    return;
  }
  flood_logged_ = false;
  char line[200];
  std::snprintf(line, sizeof line,
                "connection flood over after %.1f s: %zu handshakes refused, %zu ended early, "
                "from %zu%s addresses",
                static_cast<double>(flood_last_ms_ - flood_start_ms_) / 1000.0, flood_refused_,
                flood_evicted_, flood_addresses_.size(),
                flood_addresses_.size() >= kFloodAddressesCounted ? "+" : "");
  log_.Write(line);
  flood_refused_ = flood_evicted_ = 0;
  flood_addresses_.clear();
}

HandshakeGate::Stats HandshakeGate::stats() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stats_;
}

}  // namespace carcity::net
