#pragma once
// RGBA8 images. Rows are kept top row first, as in PNG files and screenshots: pixel (0, 0) is the
// top-left corner. Texture coordinates follow the mesh convention instead: v = 0 is the bottom
// row and v = 1 the top row.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vector.h"

namespace carcity {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };

class Texture2D {
 public:
  // Larger images are refused by the PNG decoder; the constructor clamps to it too.
  static constexpr int kMaxSize = 8192;

  Texture2D() = default;
  Texture2D(int width, int height, Color32 fill = {0, 0, 0, 0});

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  // New size and contents, every pixel `fill`.
  void Reinitialize(int width, int height, Color32 fill = {0, 0, 0, 0});

  // Outside the image GetPixel reads transparent black and SetPixel does nothing.
  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 c);
  void SetPixel(int x, int y, Color c) { SetPixel(x, y, Color32::From(c)); }
  void Fill(Color32 c);
  // Filtered read at texture coordinate `uv` with this texture's wrap and filter modes.
  Color Sample(Vector2 uv) const;

  // Raw RGBA bytes, width * height * 4, top row first. Call MarkChanged after writing through
  // `pixels()`; the other setters do it themselves.
  std::span<const uint8_t> pixels() const { return data_; }
  std::span<uint8_t> pixels() { return data_; }
  void MarkChanged();
  uint64_t version() const { return version_; }

  FilterMode filterMode = FilterMode::Trilinear;
  WrapMode wrapMode = WrapMode::Repeat;
  std::string name;

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> data_;
  uint64_t version_ = 0;
};

}  // namespace carcity
