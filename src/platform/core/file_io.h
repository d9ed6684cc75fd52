#pragma once
// Whole-file reads and durable, atomic whole-file replacement: the one way the game writes a file
// it must not lose (the profile, liveries and screenshots, sound files).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace carcity {

// Replaces the file at `path` with `bytes` so that a crash or a full disk leaves either the old
// or the new content, never a mix: writes a new temporary file next to it, flushes it to disk,
// renames it over `path` and flushes the folder. On failure removes the temporary file, leaves
// the old file as it was (unless only the final folder flush failed, after the rename), returns
// false and, if `error` is given, says what failed.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes,
                         std::string* error);

// Reads the whole file at `path`. Fails (empty result, `error` set) when it cannot be opened or
// read, or when it holds more than `maxBytes` bytes; nothing larger than `maxBytes` + 1 bytes is
// ever allocated.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, size_t maxBytes,
                                                  std::string* error);

}  // namespace carcity
