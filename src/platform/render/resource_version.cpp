/*
 * Hands out change numbers from one atomic counter, the first being 1.
 */
#include "platform/render/resource_version.h"

#include <atomic>

namespace carcity {

uint64_t NextResourceVersion() {
  static std::atomic<uint64_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace carcity
