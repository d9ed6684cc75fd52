#pragma once
// Buffers the room service no longer needs, freed a batch at a time between rounds of the server
// loop. A room can hold thousands of buffered calls; when a thousand such rooms empty at once
// (their players' connections time out together), freeing everything on the spot would stall
// the loop for everyone else.
//
// The freed memory stays with the allocator for the next peak. Handing it back to the system
// (malloc_trim) walks the whole heap while holding the allocator's lock: about 60-300 ms after a
// peak of a thousand full rooms, a stall for every player, so the server does not do it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace carcity::net {

using SharedBytes = std::shared_ptr<const std::vector<uint8_t>>;

class DeferredFree {
 public:
  static constexpr std::size_t kPerRound = 4096;  // buffers freed per FreeSome()

  void Add(SharedBytes bytes) {
    if (bytes) queue_.push_back(std::move(bytes));
  }
  // Frees up to `count` buffers (the last references among them release their memory) and
  // returns how many are still queued.
  std::size_t FreeSome(std::size_t count = kPerRound);
  std::size_t queued() const { return queue_.size(); }

 private:
  std::vector<SharedBytes> queue_;
};

}  // namespace carcity::net
