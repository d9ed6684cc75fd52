#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/render/png_codec.h"
#include "support/allocation_probe.h"

namespace carcity {
namespace {

Texture2D Pattern(int w, int h) {
  Texture2D t(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t.SetPixel(x, y,
                 Color32{static_cast<uint8_t>(x * 37), static_cast<uint8_t>(y * 11),
                         static_cast<uint8_t>((x ^ y) * 5), static_cast<uint8_t>(255 - x - y)});
  return t;
}

std::vector<uint8_t> Encode(const Texture2D& t, PngEncoding encoding = PngEncoding::Small) {
  std::vector<uint8_t> bytes;
  std::string err;
  EXPECT_TRUE(EncodePng(t, bytes, &err, encoding)) << err;
  return bytes;
}

uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

void PutBE(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// A valid PNG whose header claims another size (with a correct header checksum), so only the
// size checks can stop it.
std::vector<uint8_t> WithClaimedSize(uint32_t w, uint32_t h) {
  std::vector<uint8_t> b = Encode(Pattern(4, 4));
  // 8-byte signature, then length(4) "IHDR"(4) width(4) height(4) ... crc(4) after 13 data bytes.
  PutBE(b, 16, w);
  PutBE(b, 20, h);
  PutBE(b, 29, Crc32(&b[12], 17));
  return b;
}

TEST(RenderPng, RoundTripKeepsEveryPixelAndTheSize) {
  for (PngEncoding enc : {PngEncoding::Small, PngEncoding::Fast})
    for (auto [w, h] : {std::pair{1, 1}, {7, 3}, {64, 40}}) {
      Texture2D src = Pattern(w, h);
      std::string err;
      auto back = DecodePng(Encode(src, enc), &err);
      ASSERT_TRUE(back) << err;
      ASSERT_EQ(back->width(), w);
      ASSERT_EQ(back->height(), h);
      EXPECT_TRUE(std::equal(src.pixels().begin(), src.pixels().end(), back->pixels().begin()))
          << w << "x" << h << (enc == PngEncoding::Fast ? " fast" : " small");
    }
}

TEST(RenderPng, FastFilesAreStandardRgba8) {
  std::vector<uint8_t> b = Encode(Pattern(9, 5), PngEncoding::Fast);
  ASSERT_GT(b.size(), 33u);
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(signature, signature + 8, b.begin()));
  EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 16), "IHDR");
  EXPECT_EQ(b[24], 8);  // bit depth
  EXPECT_EQ(b[25], 6);  // colour type: truecolour with alpha
  EXPECT_EQ(b[28], 0);  // not interlaced
}

TEST(RenderPng, CallerCanLowerTheSideLimit) {
  std::vector<uint8_t> wide = Encode(Pattern(5, 4)), tall = Encode(Pattern(4, 5));
  std::string err;
  EXPECT_TRUE(DecodePng(wide, &err, 5)) << err;
  EXPECT_TRUE(DecodePng(tall, &err, 5)) << err;
  EXPECT_FALSE(DecodePng(wide, &err, 4));
  EXPECT_FALSE(err.empty());
  err.clear();
  EXPECT_FALSE(DecodePng(tall, &err, 4));
  EXPECT_FALSE(err.empty());
}

TEST(RenderPng, TopRowComesFirstInTheFile) {
  // A decoder that flipped rows would still round-trip; check a row-order marker survives too.
  Texture2D t(2, 2, {0, 0, 0, 255});
  t.SetPixel(0, 0, Color32{255, 0, 0, 255});
  auto back = DecodePng(Encode(t));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetPixel(0, 0), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(back->GetPixel(0, 1), (Color32{0, 0, 0, 255}));
}

TEST(RenderPng, EncodeRefusesAnEmptyImage) {
  std::vector<uint8_t> out{1, 2, 3};
  std::string err;
  EXPECT_FALSE(EncodePng(Texture2D{}, out, &err));
  EXPECT_FALSE(err.empty());
  EXPECT_TRUE(out.empty());
}

TEST(RenderPng, RejectsBrokenInputWithAReason) {
  // Noise compresses badly, so most of the file is pixel data.
  Texture2D noise(32, 32);
  uint32_t seed = 12345;
  for (uint8_t& b : noise.pixels())
    b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
  std::vector<uint8_t> good = Encode(noise);
  std::vector<uint8_t> garbage(300);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 7 + 3);
  std::vector<uint8_t> badCrc = good;
  badCrc[20] ^= 1;  // height byte without fixing the checksum
  std::vector<uint8_t> badData = good;
  badData[good.size() - 20] ^= 0x55;  // inside the compressed pixels
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"signature only", {good.begin(), good.begin() + 8}},
      {"garbage", garbage},
      {"header checksum", badCrc},
      {"corrupt pixels", badData},
      {"zero width", WithClaimedSize(0, 4)},
  };
  for (size_t cut : {size_t{20}, size_t{33}, size_t{50}, good.size() / 2, good.size() - 40})
    cases.push_back({"truncated", {good.begin(), good.begin() + static_cast<long>(cut)}});
  for (const auto& c : cases) {
    std::string err;
    EXPECT_FALSE(DecodePng(c.bytes, &err)) << c.name;
    EXPECT_FALSE(err.empty()) << c.name;
  }
}

TEST(RenderPng, RejectsHugeImagesBeforeDecoding) {
  // Over the side limit, and within it but over the pixel-memory cap.
  for (auto [w, h] : {std::pair{9000u, 4u}, {4u, 100000u}, {8192u, 8192u}, {5000u, 5000u}}) {
    std::string err;
    EXPECT_FALSE(DecodePng(WithClaimedSize(w, h), &err)) << w << "x" << h;
    EXPECT_FALSE(err.empty());
  }
}

// A header that claims far more pixels than the file could hold is refused before the pixel
// memory is taken: a short file never makes the decoder allocate what its header asks for.
TEST(RenderPng, AFileTooShortForItsHeaderIsRefusedBeforeAllocating) {
  std::vector<uint8_t> claim = WithClaimedSize(4091, 4098);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"header only, 31 bytes", {claim.begin(), claim.begin() + 31}},
      {"header and a 4x4 image's data", claim},
  };
  for (const Case& c : cases) {
    test::ResetLargestAllocation();
    std::string err;
    EXPECT_FALSE(DecodePng(c.bytes, &err)) << c.name;
    EXPECT_FALSE(err.empty()) << c.name;
    EXPECT_LT(test::LargestAllocation(), size_t{1} << 20) << c.name << ": " << err;
  }
  // A large image that does hold its data still decodes.
  Texture2D big(1024, 1024);
  std::string err;
  auto back = DecodePng(Encode(big), &err);
  ASSERT_TRUE(back) << err;
  EXPECT_EQ(back->width(), 1024);
}

TEST(RenderPng, SaveAndLoadFile) {
  auto dir = std::filesystem::temp_directory_path() / ("carcity_png_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto file = dir / "Livery_32.png";
  Texture2D src = Pattern(33, 17);
  std::string err;
  ASSERT_TRUE(SavePng(file, src, &err)) << err;
  // Saving again replaces the file and leaves no temporary beside it.
  Texture2D second = Pattern(5, 6);
  ASSERT_TRUE(SavePng(file, second, &err)) << err;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  auto back = LoadPng(file, &err);
  ASSERT_TRUE(back) << err;
  EXPECT_EQ(back->width(), 5);
  EXPECT_TRUE(std::equal(second.pixels().begin(), second.pixels().end(), back->pixels().begin()));

  EXPECT_FALSE(LoadPng(dir / "missing.png", &err));
  EXPECT_FALSE(SavePng(dir / "no_such_folder" / "x.png", src, &err));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace carcity
