#pragma once
// The profile's city money ("₽") is a signed 32-bit balance: earnings stop at its largest value
// instead of wrapping round to a negative balance.
#include <cstdint>
#include <limits>
#include <string>

namespace carcity {

inline int AddCityMoney(int balance, int amount) {
  const int64_t sum = static_cast<int64_t>(balance) + amount;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int>(sum);
}

inline std::string Rubles(int amount) {
  return std::to_string(amount) + "₽";
}

}  // namespace carcity
