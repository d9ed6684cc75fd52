// Drives a libFuzzer entry point without libFuzzer: random inputs and mutations of the target's
// own seeds (and of any files named on the command line). Used where clang's fuzzer runtime is not
// available, and by CTest so every build runs each decoder over many hostile inputs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// A target may offer well-formed inputs to mutate; without them only random bytes are tried.
extern "C" __attribute__((weak)) size_t CarcityFuzzSeedCount();
extern "C" __attribute__((weak)) std::vector<uint8_t> CarcityFuzzSeed(size_t index);

int main(int argc, char** argv) {
  long runs = 10000;
  unsigned seed = 1;
  std::vector<std::vector<uint8_t>> seeds;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
      runs = std::atol(argv[++i]);
    } else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) {
      seed = static_cast<unsigned>(std::atol(argv[++i]));
    } else {
      std::ifstream in(argv[i], std::ios::binary);
      seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  if (CarcityFuzzSeedCount && CarcityFuzzSeed) {
    for (size_t i = 0; i < CarcityFuzzSeedCount(); ++i) seeds.push_back(CarcityFuzzSeed(i));
  }
  for (auto& s : seeds) LLVMFuzzerTestOneInput(s.data(), s.size());

  std::mt19937 rng(seed);
  std::vector<uint8_t> buf;
  for (long r = 0; r < runs; ++r) {
    if (!seeds.empty() && rng() % 4 != 0) {
      buf = seeds[rng() % seeds.size()];
      int edits = 1 + static_cast<int>(rng() % 8);
      for (int e = 0; e < edits; ++e) {
        switch (rng() % 5) {
          case 0:  // flip a byte
            if (!buf.empty()) buf[rng() % buf.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
            break;
          case 1:  // random byte
            if (!buf.empty()) buf[rng() % buf.size()] = static_cast<uint8_t>(rng());
            break;
          case 2:  // truncate
            if (!buf.empty()) buf.resize(rng() % buf.size());
            break;
          case 3: {  // insert random bytes
            size_t at = buf.empty() ? 0 : rng() % (buf.size() + 1);
            size_t n = 1 + rng() % 16;
            std::vector<uint8_t> ins(n);
            for (auto& b : ins) b = static_cast<uint8_t>(rng());
            buf.insert(buf.begin() + static_cast<long>(at), ins.begin(), ins.end());
            break;
          }
          default:  // a large length field somewhere
            if (buf.size() >= 4) {
              size_t at = rng() % (buf.size() - 3);
              uint32_t v = (rng() % 2) ? 0x7fffffffu : static_cast<uint32_t>(rng());
              std::memcpy(buf.data() + at, &v, 4);
            }
        }
      }
    } else {
      buf.resize(rng() % 512);
      for (auto& b : buf) b = static_cast<uint8_t>(rng());
    }
    LLVMFuzzerTestOneInput(buf.data(), buf.size());
  }
  std::printf("fuzz runner: %ld inputs, no crash\n", runs + static_cast<long>(seeds.size()));
  return 0;
}
