// Fuzz target for the network message decoder: any bytes a peer can send must decode to a
// message or be refused, never crash or read out of bounds; whatever decodes re-encodes to the
// same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/net/protocol.h"
#include "platform/net/protocol_samples.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto m = carcity::net::Decode({data, size});
  if (m) {
    auto again = carcity::net::Encode(*m, data[0]);  // answered in the version it came in
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
    (void)carcity::net::TypeOf(*m);
  }
  return 0;
}

extern "C" size_t CarcityFuzzSeedCount() {
  return carcity::net::SampleMessages().size();
}

// The runner's seed hook returns a C++ type by design (it is only ever called from C++).
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
extern "C" std::vector<uint8_t> CarcityFuzzSeed(size_t index) {
  return carcity::net::Encode(carcity::net::SampleMessages().at(index));
}
