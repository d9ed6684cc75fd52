#pragma once
// Content versions of meshes and textures. Every change takes a number no other change has taken,
// so a renderer that keys its GPU copies by (address, version) never mistakes a new object at a
// reused address for the old one.
#include <cstdint>

namespace carcity {

uint64_t NextResourceVersion();

}  // namespace carcity
