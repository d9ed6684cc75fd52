#pragma once
// PNG files <-> Texture2D (RGBA, 8 bits per channel). Decoding outside bytes is bounded: images
// wider or taller than Texture2D::kMaxSize, or whose pixels would take more than kMaxPngPixelBytes,
// are refused before anything is allocated for them.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/render/texture.h"

namespace carcity {

inline constexpr size_t kMaxPngPixelBytes = size_t{64} << 20;  // 4096 x 4096 RGBA
inline constexpr size_t kMaxPngFileBytes = size_t{64} << 20;

// How hard the encoder works. `Small` tries every row filter at the default zlib level (about
// 140 ms for a 1024 x 1024 image); `Fast` stores rows unfiltered at zlib level 1 (about 15 ms,
// files two to three times larger). Both write standard 8-bit RGBA PNGs.
enum class PngEncoding { Small, Fast };

// Writes `tex` as an RGBA PNG into `out` (replacing its contents). False with a reason in `err`
// for an empty texture or an encoder failure.
bool EncodePng(const Texture2D& tex, std::vector<uint8_t>& out, std::string* err = nullptr,
               PngEncoding encoding = PngEncoding::Small);
// Any PNG colour type and bit depth, converted to RGBA8 (transparency chunks applied). Images
// wider or taller than `maxSide` (at most Texture2D::kMaxSize) are refused from their header.
std::optional<Texture2D> DecodePng(std::span<const uint8_t> bytes, std::string* err = nullptr,
                                   int maxSide = Texture2D::kMaxSize);

// The file is written beside its final name and renamed over it, so a failed save never leaves a
// half-written image.
bool SavePng(const std::filesystem::path& path, const Texture2D& tex, std::string* err = nullptr,
             PngEncoding encoding = PngEncoding::Small);
std::optional<Texture2D> LoadPng(const std::filesystem::path& path, std::string* err = nullptr,
                                 int maxSide = Texture2D::kMaxSize);

}  // namespace carcity
