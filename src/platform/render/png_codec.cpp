/*
 * Converts between Texture2D and PNG through libspng, in memory or on disk. SavePng encodes the
 * whole image before it touches the file, and LoadPng reads the whole file before handing it to
 * DecodePng. Decoding goes from cheap checks to costly ones: side limits, header, decoded size,
 * then whether the input is long enough, and the texture is created only after these pass.
 * Failures are reported by return value, with the reason in `err`.
 */
#include "platform/render/png_codec.h"

#include <spng.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>

#include "platform/core/file_io.h"

namespace carcity {
namespace {

// Lets Ctx free the spng context on every return path, including the early failures.
struct CtxDeleter {
  void operator()(spng_ctx* c) const { spng_ctx_free(c); }
};
using Ctx = std::unique_ptr<spng_ctx, CtxDeleter>;

// `err` may be null, in which case the reason is dropped. The constant false lets bool functions
// return the call directly; those returning an optional ignore it and return nullopt.
bool Fail(std::string* err, std::string message) {
  if (err) *err = std::move(message);
  return false;
}

std::string SpngError(const char* what, int code) {
  return std::string(what) + ": " + spng_strerror(code);
}

}  // namespace

bool EncodePng(const Texture2D& tex, std::vector<uint8_t>& out, std::string* err,
               PngEncoding encoding) {
  out.clear();
  if (tex.empty()) return Fail(err, "png: empty image");
  Ctx ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return Fail(err, "png: out of memory");
  // Without this option spng expects an output stream or file to be set, and spng_get_png_buffer
  // below would have nothing to return.
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  if (encoding == PngEncoding::Fast) {
    spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 1);
    spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_NONE);
  }
  spng_ihdr ihdr{};
  ihdr.width = static_cast<uint32_t>(tex.width());
  ihdr.height = static_cast<uint32_t>(tex.height());
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  if (int e = spng_set_ihdr(ctx.get(), &ihdr)) return Fail(err, SpngError("png header", e));
  auto px = tex.pixels();
  // FINALIZE writes the closing chunk as well, so the buffer fetched next is a complete PNG.
  if (int e =
          spng_encode_image(ctx.get(), px.data(), px.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE))
    return Fail(err, SpngError("png encode", e));
  size_t len = 0;
  int e = 0;
  void* buf = spng_get_png_buffer(ctx.get(), &len, &e);
  if (!buf) return Fail(err, SpngError("png buffer", e));
  const auto* bytes = static_cast<const uint8_t*>(buf);
  out.assign(bytes, bytes + len);
  // spng_get_png_buffer passes ownership to the caller, and the context no longer frees the
  // buffer. It is copied into `out` first, then released with free because spng's default
  // allocator is malloc.
  std::free(buf);
  return true;
}

std::optional<Texture2D> DecodePng(std::span<const uint8_t> bytes, std::string* err, int maxSide) {
  if (bytes.empty()) {
    Fail(err, "png: no data");
    return std::nullopt;
  }
  Ctx ctx(spng_ctx_new(0));
  if (!ctx) {
    Fail(err, "png: out of memory");
    return std::nullopt;
  }
  const auto side = static_cast<uint32_t>(std::clamp(maxSide, 1, Texture2D::kMaxSize));
  spng_set_image_limits(ctx.get(), side, side);
  // Text and other side chunks are not used; keep what a hostile file can make us hold small.
  spng_set_chunk_limits(ctx.get(), size_t{16} << 20, size_t{16} << 20);
  // spng reads from `bytes` in place, so the span must stay valid until decoding is done.
  spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
  spng_ihdr ihdr{};
  if (int e = spng_get_ihdr(ctx.get(), &ihdr)) {
    Fail(err, SpngError("png header", e));
    return std::nullopt;
  }
  size_t size = 0;
  if (int e = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size)) {
    Fail(err, SpngError("png size", e));
    return std::nullopt;
  }
  // 4096 x 4096 at 4 bytes a pixel is exactly the limit and still passes.
  if (size > kMaxPngPixelBytes) {
    Fail(err, "png: " + std::to_string(ihdr.width) + "x" + std::to_string(ihdr.height) +
                  " is too large");
    return std::nullopt;
  }
  // Deflate packs at most about 1032 bytes into one, so a file shorter than its filtered rows
  // divided by that cannot hold the image its header claims: refuse it before taking the memory.
  static constexpr uint64_t kMaxDeflateRatio = 1032;
  // Grayscale and palette images keep one sample per pixel, so they take the default.
  uint64_t channels = 1;
  switch (ihdr.color_type) {
    case SPNG_COLOR_TYPE_TRUECOLOR:
      channels = 3;
      break;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
      channels = 2;
      break;
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA:
      channels = 4;
      break;
    default:
      break;
  }
  // Rounds up to whole bytes, since rows of low bit depth are packed: 10 pixels at 1 bit take 2
  // bytes.
  const uint64_t rowBytes = (uint64_t{ihdr.width} * channels * ihdr.bit_depth + 7) / 8;
  // Each row carries one extra byte naming its filter. For 1024 x 1024 RGBA at 8 bits that is 1024
  // x 4097 = 4195328 bytes, so an input under 4066 bytes is refused.
  const uint64_t filtered = uint64_t{ihdr.height} * (1 + rowBytes);
  if (uint64_t{bytes.size()} * kMaxDeflateRatio < filtered) {
    Fail(err, "png: " + std::to_string(bytes.size()) + " bytes cannot hold the " +
                  std::to_string(ihdr.width) + "x" + std::to_string(ihdr.height) +
                  " image the header claims");
    return std::nullopt;
  }
  Texture2D tex(static_cast<int>(ihdr.width), static_cast<int>(ihdr.height));
  auto px = tex.pixels();
  // The decoder fills the texture's own pixels, so its size and the texture's must agree to the
  // byte.
  if (px.size() != size) {
    Fail(err, "png: unexpected image size");
    return std::nullopt;
  }
  if (int e =
          spng_decode_image(ctx.get(), px.data(), px.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS)) {
    Fail(err, SpngError("png decode", e));
    return std::nullopt;
  }
  tex.MarkChanged();
  return tex;
}

bool SavePng(const std::filesystem::path& path, const Texture2D& tex, std::string* err,
             PngEncoding encoding) {
  std::vector<uint8_t> bytes;
  if (!EncodePng(tex, bytes, err, encoding)) return false;
  std::string why;
  if (!WriteFileAtomically(path.string(), bytes, &why)) return Fail(err, "png: " + why);
  return true;
}

std::optional<Texture2D> LoadPng(const std::filesystem::path& path, std::string* err, int maxSide) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    Fail(err, "png: cannot read " + path.string());
    return std::nullopt;
  }
  // Checked before the vector below is sized from it.
  if (size > kMaxPngFileBytes) {
    Fail(err, "png: " + path.string() + " is too large");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // A file that has become shorter since its size was taken fails here. An empty one reads nothing
  // and is turned down by DecodePng.
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    Fail(err, "png: cannot read " + path.string());
    return std::nullopt;
  }
  return DecodePng(bytes, err, maxSide);
}

}  // namespace carcity
