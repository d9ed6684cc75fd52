#pragma once
// Buffers the room service no longer needs, freed a batch at a time between rounds of the server
// loop. A room can hold thousands of buffered calls; when a thousand such rooms empty at once
// (their players' connections time out together), freeing everything on the spot would stall
// the loop for everyone else. Once a large amount has been freed the heap's unused pages are
// handed back to the system.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace carcity::net {

using SharedBytes = std::shared_ptr<const std::vector<uint8_t>>;

class DeferredFree {
 public:
  static constexpr std::size_t kPerRound = 4096;            // buffers freed per FreeSome()
  static constexpr std::size_t kTrimAfterBytes = 4u << 20;  // freed since the last trim
  static constexpr uint64_t kTrimIntervalMs = 1000;

  void Add(SharedBytes bytes) {
    if (bytes) queue_.push_back(std::move(bytes));
  }
  // Frees up to `count` buffers (the last references among them release their memory), then
  // returns unused heap pages to the system when enough was freed and nothing is left queued.
  // Returns how many buffers are still queued.
  std::size_t FreeSome(uint64_t now_ms, std::size_t count = kPerRound);
  std::size_t queued() const { return queue_.size(); }
  std::size_t trims() const { return trims_; }

 private:
  std::vector<SharedBytes> queue_;
  std::size_t freed_bytes_ = 0;
  uint64_t last_trim_ms_ = 0;
  std::size_t trims_ = 0;
};

}  // namespace carcity::net
