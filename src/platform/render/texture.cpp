/*
 * Holds an RGBA image in memory and reads it back by pixel or by filtered texture coordinate. Fill
 * and SetPixel write the bytes and then take a new version number, by which a change can be
 * noticed. Sample turns a coordinate into pixel space, wraps or clamps each texel index and blends
 * up to four texels.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cmath>

#include "platform/render/resource_version.h"

namespace carcity {

Texture2D::Texture2D(int width, int height, Color32 fill) {
  Reinitialize(width, height, fill);
}

void Texture2D::Reinitialize(int width, int height, Color32 fill) {
  width_ = std::clamp(width, 0, kMaxSize);
  height_ = std::clamp(height, 0, kMaxSize);
  // If one side is zero both become zero, so an empty image has no bytes and no half-valid size
  // such as 0 by 5.
  if (width_ == 0 || height_ == 0) width_ = height_ = 0;
  data_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  Fill(fill);
}

Color32 Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  // Four bytes per pixel, row by row: in an image 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1)
  // * 4 = 36.
  const uint8_t* p = &data_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &data_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
  MarkChanged();
}

void Texture2D::Fill(Color32 c) {
  for (size_t i = 0; i + 3 < data_.size(); i += 4) {
    data_[i] = c.r;
    data_[i + 1] = c.g;
    data_[i + 2] = c.b;
    data_[i + 3] = c.a;
  }
  MarkChanged();
}

void Texture2D::MarkChanged() {
  version_ = NextResourceVersion();
}

Color Texture2D::Sample(Vector2 uv) const {
  if (empty()) return Color::white();
  if (!std::isfinite(uv.x) || !std::isfinite(uv.y)) uv = {0, 0};
  // Bring far-off coordinates near the image first so the pixel arithmetic stays in range.
  if (wrapMode == WrapMode::Repeat) {
    // Keeps the fraction, also below zero: -0.25 becomes 0.75.
    uv = {uv.x - std::floor(uv.x), uv.y - std::floor(uv.y)};
  } else {
    uv = {Mathf::Clamp01(uv.x), Mathf::Clamp01(uv.y)};
  }
  // Pixel-space coordinates with row 0 at the top.
  float fx = uv.x * width_ - 0.5f;
  // The flip puts v = 1 at row 0. Subtracting half a pixel puts texel centres on whole numbers: at
  // width 4, u = 0.125 gives fx = 0.
  float fy = (1.f - uv.y) * height_ - 0.5f;
  // Filtering reaches one texel past the edges. With n = 4, index -1 becomes 3 when repeating,
  // since C++ leaves % negative, and 0 when clamping.
  auto wrap = [this](int i, int n) {
    if (wrapMode == WrapMode::Clamp) return std::clamp(i, 0, n - 1);
    int m = i % n;
    return m < 0 ? m + n : m;
  };
  auto texel = [&](int x, int y) {
    const uint8_t* p =
        &data_[(static_cast<size_t>(wrap(y, height_)) * width_ + wrap(x, width_)) * 4];
    return Color{p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
  };
  // Adding 0.5 undoes the centre shift, so floor picks the texel that contains the point.
  if (filterMode == FilterMode::Point)
    return texel(static_cast<int>(std::floor(fx + 0.5f)), static_cast<int>(std::floor(fy + 0.5f)));
  // Floor rather than a plain cast, which would round -0.3 up to 0; here x0 is -1 and tx 0.7.
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  float tx = fx - x0, ty = fy - y0;
  Color top = Color::Lerp(texel(x0, y0), texel(x0 + 1, y0), tx);
  Color bottom = Color::Lerp(texel(x0, y0 + 1), texel(x0 + 1, y0 + 1), tx);
  return Color::Lerp(top, bottom, ty);
}

}  // namespace carcity
