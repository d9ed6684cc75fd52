// Records the largest single request made to operator new, so tests can show that a decoder never
// allocates what a hostile length field asks for. Covers the whole test binary.
#pragma once

#include <cstddef>

namespace carcity::test {

void ResetLargestAllocation();
size_t LargestAllocation();

}  // namespace carcity::test
