#pragma once
// The date and time of day, as the game shows them (not the frame clock: see time.h). A service of
// the World. A played game reads the system clock in the local time zone; a headless or scripted
// run and the tests fix it to one instant, read as UTC, so that their output is the same every run
// and on every machine.
#include <ctime>
#include <optional>

namespace carcity {

class World;

class WallClock {
 public:
  // The instant scripted and headless runs show: Saturday 1 June 2024, 12:00 UTC.
  static constexpr std::time_t kScriptedInstant = 1717243200;

  // From now on the clock shows `t` (seconds since 1970 UTC) and does not move.
  void Fix(std::time_t t) { fixed_ = t; }
  void UseSystemClock() { fixed_.reset(); }
  bool fixed() const { return fixed_.has_value(); }

  // The calendar date and time to show: local time from the system clock, or the fixed instant
  // in UTC.
  std::tm Now() const {
    std::tm out{};
    if (fixed_) {
      gmtime_r(&*fixed_, &out);
    } else {
      std::time_t now = std::time(nullptr);
      localtime_r(&now, &out);
    }
    return out;
  }

 private:
  std::optional<std::time_t> fixed_;
};

// The World's clock; a World without one gets a system clock on first use.
WallClock& WallClockOf(World& world);

}  // namespace carcity
