// PNG decoder over hostile bytes: it must refuse or decode without crashing, never allocate for
// an oversized image, and whatever it decodes must survive a round trip through the encoder.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/render/png_codec.h"

using carcity::Color32;
using carcity::Texture2D;

namespace {

uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// Mutated files nearly always fail a chunk checksum first; a copy with every checksum made right
// again lets the mutations reach the header, palette and pixel decoding.
std::vector<uint8_t> WithFixedChecksums(const uint8_t* data, size_t size) {
  std::vector<uint8_t> b(data, data + size);
  size_t at = 8;
  while (at + 12 <= b.size()) {
    uint32_t len = (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) |
                   (uint32_t{b[at + 2]} << 8) | b[at + 3];
    if (len > b.size() - at - 12) break;
    uint32_t crc = Crc32(&b[at + 4], len + 4);
    for (int i = 0; i < 4; ++i) b[at + 8 + len + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    at += 12 + len;
  }
  return b;
}

void Check(const uint8_t* data, size_t size) {
  std::string err;
  auto tex = carcity::DecodePng(std::span<const uint8_t>(data, size), &err);
  if (!tex) {
    if (err.empty()) std::abort();  // a refusal always says why
    return;
  }
  if (tex->empty() || tex->width() > Texture2D::kMaxSize || tex->height() > Texture2D::kMaxSize)
    std::abort();
  if (tex->pixels().size() > carcity::kMaxPngPixelBytes) std::abort();
  std::vector<uint8_t> again;
  if (!carcity::EncodePng(*tex, again, &err)) std::abort();
  auto back = carcity::DecodePng(again, &err);
  if (!back || back->width() != tex->width() || back->height() != tex->height()) std::abort();
  auto a = tex->pixels(), b = back->pixels();
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Check(data, size);
  std::vector<uint8_t> fixed = WithFixedChecksums(data, size);
  Check(fixed.data(), fixed.size());
  return 0;
}

// Small valid images for the runner to mutate: opaque, transparent and a gradient.
extern "C" size_t CarcityFuzzSeedCount() {
  return 3;
}

extern "C" std::vector<uint8_t> CarcityFuzzSeed(size_t index) {
  int w = index == 0 ? 1 : (index == 1 ? 5 : 16), h = index == 2 ? 9 : 3;
  Texture2D t(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t.SetPixel(x, y,
                 Color32{static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 28),
                         static_cast<uint8_t>(index * 90),
                         static_cast<uint8_t>(index == 1 ? x * 50 : 255)});
  std::vector<uint8_t> out;
  carcity::EncodePng(t, out);
  return out;
}
