/*
 * Replaces the global allocation operators to remember the largest size requested since the last
 * reset. The array and non-throwing forms forward to the plain operator new, which raises one
 * shared atomic maximum before it calls malloc, so a request that fails is counted too.
 */
#include "support/allocation_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> largest{0};
}  // namespace

namespace carcity::test {
void ResetLargestAllocation() {
  largest.store(0);
}
size_t LargestAllocation() {
  return largest.load();
}
}  // namespace carcity::test

void* operator new(size_t size) {
  size_t seen = largest.load(std::memory_order_relaxed);
  // A failed exchange reloads seen, so a thread proposing 300 stops once another has stored 500.
  while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
  // malloc(0) may return null, which would look like failure here.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) {
  return ::operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
  std::free(p);
}
// The non-throwing forms too (std::stable_sort's buffer uses them), so every allocation of the
// binary meets the matching free.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return ::operator new(size, std::nothrow);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
