// The profile file's size limit; it is read and replaced with platform/core/file_io.h.
#pragma once

#include <cstddef>

#include "platform/core/file_io.h"

namespace carcity {

// The largest profile file we read; a real one is a few hundred bytes.
inline constexpr size_t kMaxProfileFileBytes = 1 << 20;

}  // namespace carcity
