#pragma once
// The engine log: one plain line per event. Every World owns one; tests read it back.
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace carcity {

class Log {
 public:
  // echo: also write each line to standard error (the game does; tests usually don't).
  explicit Log(bool echo = false) : echo_(echo) {}

  void Write(std::string_view line);
  void SetEcho(bool echo) { echo_ = echo; }

  // A copy of every line written so far, oldest first (the last kMaxLines are kept).
  std::vector<std::string> Lines() const;
  // Number of kept lines containing `needle`.
  std::size_t Count(std::string_view needle) const;
  void Clear();

  static constexpr std::size_t kMaxLines = 10000;

 private:
  mutable std::mutex mutex_;  // the embedded server thread may log too
  std::vector<std::string> lines_;
  bool echo_;
};

}  // namespace carcity
