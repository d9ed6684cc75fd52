#pragma once
// Seedable random numbers of one World. Integer ranges exclude their maximum, float ranges
// include both ends.
#include <cstdint>
#include <random>

namespace carcity {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed) : rng_(seed) {}
  void InitState(uint64_t seed) { rng_.seed(seed); }
  // [min, max); min when max <= min.
  int Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int64_t> d(min, static_cast<int64_t>(max) - 1);
    return static_cast<int>(d(rng_));
  }
  // [min, max], either order.
  float Range(float min, float max) {
    if (min == max) return min;
    float t = value();
    return min + (max - min) * t;
  }
  // [0, 1], both ends included.
  float value() { return static_cast<float>(rng_() >> 40) / static_cast<float>((1u << 24) - 1); }

 private:
  std::mt19937_64 rng_;
};

}  // namespace carcity
