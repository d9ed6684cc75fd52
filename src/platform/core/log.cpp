/*
 * Cleans each message to a single line, optionally echoes it, and keeps it in a bounded list that
 * can be copied, counted or cleared under the same mutex.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <string>

namespace carcity {

void Log::Write(std::string_view text) {
  // One event, one line: line breaks inside a library's message become spaces, and those it ends
  // with go.
  std::string line(text);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  std::lock_guard<std::mutex> lock(mutex_);
  // Drops a tenth at once, so the costly shift at the front is rare: at 10000 lines the oldest
  // 1000 go, and this write makes 9001.
  if (lines_.size() >= kMaxLines) lines_.erase(lines_.begin(), lines_.begin() + kMaxLines / 10);
  if (echo_) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  lines_.push_back(std::move(line));
}

std::vector<std::string> Log::Lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

// Counts lines, not occurrences: a line holding `needle` twice adds one.
std::size_t Log::Count(std::string_view needle) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::size_t n = 0;
  for (const auto& l : lines_)
    if (l.find(needle) != std::string::npos) ++n;
  return n;
}

void Log::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
}

}  // namespace carcity
