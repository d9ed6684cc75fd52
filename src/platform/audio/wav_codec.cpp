/*
 * Converts between an AudioClip and the bytes of a 16-bit PCM WAV file. Saving encodes the whole
 * clip in memory before handing it to WriteFileAtomically. Loading reads the whole file, then
 * DecodeWav walks its chunks until it meets the sample data, which it can only interpret after a
 * format chunk. Nothing is kept between calls.
 */
#include "platform/audio/wav_codec.h"

#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/core/bytes.h"
#include "platform/core/file_io.h"

namespace carcity {
namespace {

constexpr uint16_t kFormatPcm = 1;

// Returns a null clip so that a refusal is a single return statement; the reason is dropped when
// the caller passes no `err`.
std::shared_ptr<AudioClip> Fail(std::string* err, std::string message) {
  if (err) *err = "wav: " + std::move(message);
  return nullptr;
}

}  // namespace

std::vector<uint8_t> EncodeWav(const AudioClip& clip) {
  std::vector<int16_t> pcm = clip.ToPcm16();
  const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
  const uint16_t channels = static_cast<uint16_t>(clip.channels);
  const uint32_t rate = static_cast<uint32_t>(clip.frequency);
  ByteWriter w;
  w.bytes().reserve(44 + size_t{dataBytes});
  w.Raw("RIFF");
  // The RIFF size leaves out its own 8-byte header: 44 header bytes plus the data, less 8. 100
  // stereo frames make 400 data bytes, so 436 is written here.
  w.U32(36 + dataBytes);
  w.Raw("WAVE");
  w.Raw("fmt ");
  w.U32(16);
  w.U16(kFormatPcm);
  w.U16(channels);
  w.U32(rate);
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4. DecodeWav refuses
  // a file whose bytes per frame differ from channels * 2.
  w.U32(rate * channels * 2);
  w.U16(static_cast<uint16_t>(channels * 2));
  w.U16(16);
  w.Raw("data");
  w.U32(dataBytes);
  for (int16_t s : pcm) w.U16(static_cast<uint16_t>(s));
  return w.Take();
}

std::shared_ptr<AudioClip> DecodeWav(std::span<const uint8_t> bytes, std::string name,
                                     std::string* err) {
  if (bytes.size() > kMaxWavFileBytes) return Fail(err, "file too large");
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return Fail(err, "not a RIFF WAVE file");

  bool haveFormat = false;
  uint16_t channels = 0;
  uint32_t rate = 0;
  size_t pos = 12;
  // Needs a whole 8-byte chunk header, which also keeps `available` below from wrapping under
  // zero. Padding may carry `pos` one past the end, and the loop then stops.
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    const size_t size = LoadLE32(chunk + 4);
    const size_t bodyAt = pos + 8;
    const size_t available = bytes.size() - bodyAt;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The fields below are read without further checks, so the chunk must be complete. One
      // longer than 16 bytes is accepted and its extra bytes are skipped.
      if (size < 16 || size > available) return Fail(err, "bad format chunk");
      const uint8_t* f = chunk + 8;
      uint16_t format = LoadLE16(f);
      channels = LoadLE16(f + 2);
      rate = LoadLE32(f + 4);
      uint16_t blockAlign = LoadLE16(f + 12);
      uint16_t bits = LoadLE16(f + 14);
      if (format != kFormatPcm || bits != 16)
        return Fail(err, "only 16-bit PCM is supported (format " + std::to_string(format) + ", " +
                             std::to_string(bits) + " bits)");
      if (channels < 1 || channels > AudioClip::kMaxChannels)
        return Fail(err, "unsupported channel count " + std::to_string(channels));
      if (rate < static_cast<uint32_t>(AudioClip::kMinFrequency) ||
          rate > static_cast<uint32_t>(AudioClip::kMaxFrequency))
        return Fail(err, "unsupported sample rate " + std::to_string(rate));
      if (blockAlign != channels * 2) return Fail(err, "bad block alignment");
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // Without a format chunk `channels` is still 0, and the rounding below would divide by zero.
      if (!haveFormat) return Fail(err, "data before format");
      const size_t frameBytes = size_t{channels} * 2;
      // Cuts the size to what the file holds, then down to whole frames so that no channel is left
      // short. Stereo with 10 bytes available keeps 8: 4 samples, 2 frames.
      const size_t usable = std::min(size, available) / frameBytes * frameBytes;
      std::vector<int16_t> pcm(usable / 2);
      for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(LoadLE16(bytes.data() + bodyAt + 2 * i));
      return AudioClip::FromPcm16(std::move(name), pcm, channels, static_cast<int>(rate));
    }
    if (size > available) break;
    // A 5-byte chunk at 12 has its body at 20 and the next chunk at 26.
    pos = bodyAt + size + (size & 1);  // chunks are padded to an even length
  }
  return Fail(err, haveFormat ? "no data chunk" : "no format chunk");
}

bool SaveWav(const std::filesystem::path& path, const AudioClip& clip, std::string* err) {
  auto fail = [&](std::string m) {
    if (err) *err = "wav: " + std::move(m);
    return false;
  };
  std::vector<uint8_t> bytes = EncodeWav(clip);
  std::string why;
  if (!WriteFileAtomically(path.string(), bytes, &why)) return fail(why);
  return true;
}

std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& path, std::string* err) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return Fail(err, "cannot read " + path.string());
  if (size > kMaxWavFileBytes) return Fail(err, "file too large: " + path.string());
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // A file that shrank since its size was taken gives a short read and fails here. An empty file
  // gets past this and is refused by DecodeWav, which wants at least 12 bytes.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    return Fail(err, "cannot read " + path.string());
  return DecodeWav(bytes, path.stem().string(), err);
}

}  // namespace carcity
