#pragma once
// WAV files (RIFF, 16-bit PCM) <-> AudioClip, for the project's own sound assets. Decoding is
// bounded: files over kMaxWavFileBytes are refused before anything is allocated for them.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace carcity {

inline constexpr size_t kMaxWavFileBytes = size_t{256} << 20;

// A complete 16-bit PCM WAV file for `clip`.
std::vector<uint8_t> EncodeWav(const AudioClip& clip);
// Reads a 16-bit PCM WAV file (any number of channels up to AudioClip::kMaxChannels). Null with
// a reason in `err` for anything else. A data chunk that runs past the end of the file (as left
// by a recorder that was stopped) is read as far as it goes.
std::shared_ptr<AudioClip> DecodeWav(std::span<const uint8_t> bytes, std::string name,
                                     std::string* err = nullptr);

// The file is written beside its final name and renamed over it.
bool SaveWav(const std::filesystem::path& path, const AudioClip& clip, std::string* err = nullptr);
// The clip is named after the file's stem.
std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& path, std::string* err = nullptr);

}  // namespace carcity
