#include "platform/net/deferred_free.h"

#include <malloc.h>

namespace carcity::net {

std::size_t DeferredFree::FreeSome(uint64_t now_ms, std::size_t count) {
  for (std::size_t i = 0; i < count && !queue_.empty(); ++i) {
    const SharedBytes& last = queue_.back();
    // The vector's bytes, the vector and the shared count it was made with.
    if (last.use_count() == 1) freed_bytes_ += last->capacity() + sizeof(*last) + 16;
    queue_.pop_back();
  }
  if (queue_.empty()) {
    if (queue_.capacity() > kPerRound) std::vector<SharedBytes>().swap(queue_);
    if (freed_bytes_ >= kTrimAfterBytes && now_ms - last_trim_ms_ >= kTrimIntervalMs) {
      // glibc keeps freed small blocks for reuse; after a peak that would hold the memory of
      // rooms long gone.
      malloc_trim(0);
      freed_bytes_ = 0;
      last_trim_ms_ = now_ms;
      ++trims_;
    }
  }
  return queue_.size();
}

}  // namespace carcity::net
