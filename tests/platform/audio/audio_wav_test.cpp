/*
 * Checks the WAV encoder and decoder against each other and against bytes damaged by hand. A
 * generated clip is encoded, decoded and encoded again, then a second one goes through a file on
 * disk. The other tests start from a good encoding and edit it at fixed byte offsets, so they
 * depend on the encoder writing a plain 44-byte header. Refusals must come back as an empty result
 * together with an error text.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio_synth.h"
#include "platform/audio/wav_codec.h"

namespace carcity {
namespace {

// Stores the low byte first, as WAV headers do: 0xfffffff0 becomes F0 FF FF FF. The vector must
// already reach at + 4, since nothing is resized here.
void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Set16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// 300 frames of 2 channels give 600 interleaved samples. Even indexes (left) swing to 1.2 and so
// pass full scale, odd ones (right) stay within 0.5.
std::shared_ptr<AudioClip> Stereo() {
  auto clip = AudioClip::Create("stereo", 300, 2, 22050);
  for (size_t i = 0; i < clip->data.size(); ++i)
    clip->data[i] = std::sin(static_cast<float>(i) * 0.05f) * (i % 2 ? 0.5f : 1.2f);  // clips
  return clip;
}

TEST(AudioWav, RoundTrip) {
  auto clip = Stereo();
  std::vector<uint8_t> bytes = EncodeWav(*clip);
  // 44 header bytes plus 300 frames * 2 channels * 2 bytes = 1244.
  EXPECT_EQ(bytes.size(), 44u + 300 * 2 * 2);
  std::string err;
  auto back = DecodeWav(bytes, "back", &err);
  ASSERT_TRUE(back) << err;
  EXPECT_EQ(back->name, "back");
  EXPECT_EQ(back->channels, 2);
  EXPECT_EQ(back->frequency, 22050);
  ASSERT_EQ(back->samples(), 300);
  // The upper bound is 32767/32768 because a signed 16-bit sample reaches -32768 but not +32768.
  // One step of 1/32768 is allowed for rounding.
  for (size_t i = 0; i < clip->data.size(); ++i)
    ASSERT_NEAR(back->data[i], std::clamp(clip->data[i], -1.f, 32767 / 32768.f), 1 / 32768.f) << i;
  EXPECT_EQ(EncodeWav(*back), bytes) << "16-bit data comes back unchanged";

  // Through a file, named after it.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("carcity-wav-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto chime = synth::MakeBuyChime(22050);
  ASSERT_TRUE(SaveWav(dir / "BuyChime.wav", *chime, &err)) << err;
  EXPECT_FALSE(std::filesystem::exists(dir / "BuyChime.wav.tmp"));
  auto loaded = LoadWav(dir / "BuyChime.wav", &err);
  ASSERT_TRUE(loaded) << err;
  EXPECT_EQ(loaded->name, "BuyChime");
  EXPECT_EQ(loaded->samples(), chime->samples());
  EXPECT_FALSE(LoadWav(dir / "missing.wav", &err));
  EXPECT_FALSE(SaveWav(dir / "no-such-folder" / "x.wav", *chime, &err));
  std::filesystem::remove_all(dir);
}

TEST(AudioWav, ReadsAroundOtherChunksAndCutFiles) {
  auto clip = Stereo();
  std::vector<uint8_t> bytes = EncodeWav(*clip);
  // A "LIST" chunk of odd length (plus its pad byte) between the format and the data.
  std::vector<uint8_t> withList(bytes.begin(), bytes.begin() + 36);
  // Length 3, three bytes, then a pad byte the length does not count. A reader that skips 3
  // instead of 4 lands one byte early and misses the data chunk.
  const char list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  withList.insert(withList.end(), list, list + sizeof list);
  withList.insert(withList.end(), bytes.begin() + 36, bytes.end());
  auto a = DecodeWav(withList, "list");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->data, DecodeWav(bytes, "plain")->data);

  // A recording cut short: the data chunk claims more than there is.
  std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 401);
  // 1200 data bytes less 401 leave 799, which is 199 frames of 4 bytes and 3 bytes over.
  auto b = DecodeWav(cut, "cut");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->samples(), 300 - 101) << "whole frames only";
}

TEST(AudioWav, RefusesWhatItCannotRead) {
  const std::vector<uint8_t> good = EncodeWav(*Stereo());
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> spoil;
  };
  // Offsets into the header: 16 format chunk length, 20 format tag, 22 channels, 24 sample rate,
  // 32 block alignment, 34 bits per sample, 36 start of the data chunk.
  const Case cases[] = {
      {"empty", [](auto& b) { b.clear(); }},
      {"not RIFF", [](auto& b) { b[0] = 'X'; }},
      {"not WAVE", [](auto& b) { b[8] = 'X'; }},
      {"8-bit", [](auto& b) { Set16(b, 34, 8); }},
      {"float format", [](auto& b) { Set16(b, 20, 3); }},
      {"no channels", [](auto& b) { Set16(b, 22, 0); }},
      {"too many channels", [](auto& b) { Set16(b, 22, 9); }},
      {"sample rate 0", [](auto& b) { Set32(b, 24, 0); }},
      {"huge sample rate", [](auto& b) { Set32(b, 24, 0xffffffffu); }},
      {"wrong block alignment", [](auto& b) { Set16(b, 32, 3); }},
      {"format chunk too short", [](auto& b) { Set32(b, 16, 8); }},
      {"format chunk past the end", [](auto& b) { Set32(b, 16, 0xfffffff0u); }},
      {"no data chunk", [](auto& b) { b.resize(36); }},
      {"data before format", [](auto& b) { std::memcpy(b.data() + 12, "junk", 4); }},
  };
  for (const Case& c : cases) {
    // A new copy for each case, so that one kind of damage cannot hide another.
    std::vector<uint8_t> bytes = good;
    c.spoil(bytes);
    std::string err;
    EXPECT_FALSE(DecodeWav(bytes, "x", &err)) << c.what;
    EXPECT_FALSE(err.empty()) << c.what;
  }
}

}  // namespace
}  // namespace carcity
