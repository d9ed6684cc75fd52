// The livery load path over hostile files: the bytes are written as a livery file and loaded the
// way the painter and the paint shop load them. It must refuse or decode without crashing; what
// it keeps is at most kMaxLiverySide on a side, a header claiming more is refused, and the heap
// held with a loaded image stays within that image's bytes plus a small margin.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "paint/livery_files.h"
#include "platform/render/png_codec.h"

namespace {

using carcity::kMaxLiverySide;

size_t HeapInUse() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#else
  return 0;
#endif
}

uint32_t BigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

const std::filesystem::path& File() {
  static const std::filesystem::path f =
      std::filesystem::temp_directory_path() /
      ("carcity-fuzz-livery-" + std::to_string(::getpid()) + ".png");
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(File(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  size_t before = HeapInUse();
  std::string err;
  auto image = carcity::LoadLiveryImage(File(), &err);
  if (!image) {
    if (err.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  if (image->empty() || image->width() > kMaxLiverySide || image->height() > kMaxLiverySide)
    std::abort();
  // A PNG header that claims more than the limit never gets this far.
  if (size >= 24 && std::string(reinterpret_cast<const char*>(data) + 12, 4) == "IHDR" &&
      (BigEndian(data + 16) > static_cast<uint32_t>(kMaxLiverySide) ||
       BigEndian(data + 20) > static_cast<uint32_t>(kMaxLiverySide)))
    std::abort();
  size_t held = HeapInUse() - std::min(HeapInUse(), before);
  if (held > image->pixels().size() + (size_t{4} << 20)) std::abort();
  return 0;
}

// Valid liveries to mutate: a small one, one with transparency, and one at the side limit's edge
// in one direction.
extern "C" size_t CarcityFuzzSeedCount() {
  return 3;
}

extern "C" std::vector<uint8_t> CarcityFuzzSeed(size_t index) {
  int w = index == 2 ? kMaxLiverySide : 8, h = index == 2 ? 1 : 6;
  carcity::Texture2D t(w, h, {200, 30, 30, static_cast<uint8_t>(index == 1 ? 90 : 255)});
  t.SetPixel(0, 0, carcity::Color32{1, 2, 3, 4});
  std::vector<uint8_t> out;
  carcity::EncodePng(t, out, nullptr, carcity::PngEncoding::Fast);
  return out;
}
