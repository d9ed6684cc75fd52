#pragma once
// The real time between frames of a played game, from the system's monotonic clock (a clock that
// never jumps when the date is set). Headless and scripted runs step their World with exact dt
// and do not use it.
#include <chrono>

namespace carcity {

class FrameClock {
 public:
  // Starts measuring from now.
  void Reset() { last_ = std::chrono::steady_clock::now(); }
  // Seconds since the last Tick or Reset, then measures from now.
  double Tick() {
    const auto now = std::chrono::steady_clock::now();
    const double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return dt;
  }
  // Seconds since the last Tick or Reset, still measuring from then.
  double Peek() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - last_).count();
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace carcity
