#include "platform/net/deferred_free.h"

namespace carcity::net {

std::size_t DeferredFree::FreeSome(std::size_t count) {
  for (std::size_t i = 0; i < count && !queue_.empty(); ++i) queue_.pop_back();
  if (queue_.empty() && queue_.capacity() > kPerRound) std::vector<SharedBytes>().swap(queue_);
  return queue_.size();
}

}  // namespace carcity::net
