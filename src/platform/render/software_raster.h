#pragma once
// The headless renderer's triangle rasteriser: clipping against the near and far planes,
// perspective-correct attributes, a depth buffer. Kept apart so it can be read on its own.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/math/color.h"

namespace carcity::raster {

inline constexpr int kAttributes = 14;

struct Vertex {
  float x = 0, y = 0, z = 0, w = 1;  // clip space
  std::array<float, kAttributes> a{};
};

// A colour and depth buffer; depth may be empty (UI-only targets).
struct Canvas {
  int width = 0, height = 0;
  std::vector<Color> color;
  std::vector<float> depth;

  void Resize(int w, int h) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    color.assign(static_cast<size_t>(width) * height, Color::black());
    depth.assign(static_cast<size_t>(width) * height, 1.f);
  }
};

// Pixel rectangle [x0, x1) x [y0, y1) that drawing stays inside.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

enum class Cull { None, Back, Front };

struct DepthState {
  bool test = true;
  bool write = true;
};

// Clips a triangle against -w <= z <= w (and w > 0); up to 5 vertices come out.
inline int ClipTriangle(const Vertex in[3], Vertex out[9]) {
  Vertex buf[9];
  int n = 3;
  for (int i = 0; i < 3; ++i) out[i] = in[i];
  auto clip = [&](auto dist) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const Vertex& p = out[i];
      const Vertex& q = out[(i + 1) % n];
      float dp = dist(p), dq = dist(q);
      if (dp >= 0) buf[m++] = p;
      if ((dp >= 0) != (dq >= 0)) {
        float t = dp / (dp - dq);
        Vertex v;
        v.x = p.x + (q.x - p.x) * t;
        v.y = p.y + (q.y - p.y) * t;
        v.z = p.z + (q.z - p.z) * t;
        v.w = p.w + (q.w - p.w) * t;
        for (int k = 0; k < kAttributes; ++k) v.a[k] = p.a[k] + (q.a[k] - p.a[k]) * t;
        buf[m++] = v;
      }
    }
    n = m;
    for (int i = 0; i < n; ++i) out[i] = buf[i];
  };
  clip([](const Vertex& v) { return v.w - 1e-5f; });
  if (n >= 3) clip([](const Vertex& v) { return v.z + v.w; });
  if (n >= 3) clip([](const Vertex& v) { return v.w - v.z; });
  return n >= 3 ? n : 0;
}

// Draws one triangle. `viewport` maps clip space to pixels (origin top-left); `shade` gets the
// interpolated attributes and returns the colour, or alpha < 0 to drop the pixel; `blend` merges
// it into the canvas.
template <typename Shade, typename Blend>
void DrawTriangle(Canvas& canvas, const PixelRect& viewport, const PixelRect& scissor,
                  const Vertex tri[3], Cull cull, DepthState depth, Shade&& shade, Blend&& blend) {
  Vertex poly[9];
  int n = ClipTriangle(tri, poly);
  if (n == 0) return;
  struct Screen {
    float x, y, z, invW;
    std::array<float, kAttributes> a;  // divided by w
  };
  Screen s[9];
  float vw = static_cast<float>(viewport.x1 - viewport.x0);
  float vh = static_cast<float>(viewport.y1 - viewport.y0);
  for (int i = 0; i < n; ++i) {
    float iw = 1.f / poly[i].w;
    s[i].x = viewport.x0 + (poly[i].x * iw * 0.5f + 0.5f) * vw;
    s[i].y = viewport.y0 + (0.5f - poly[i].y * iw * 0.5f) * vh;
    s[i].z = poly[i].z * iw;
    s[i].invW = iw;
    for (int k = 0; k < kAttributes; ++k) s[i].a[k] = poly[i].a[k] * iw;
  }
  // Clockwise in the world (front) is clockwise on a y-down screen too: positive area here.
  float area = 0;
  for (int i = 1; i + 1 < n; ++i)
    area += (s[i].x - s[0].x) * (s[i + 1].y - s[0].y) - (s[i + 1].x - s[0].x) * (s[i].y - s[0].y);
  if (area == 0 || !std::isfinite(area)) return;
  if (cull == Cull::Back && area < 0) return;
  if (cull == Cull::Front && area > 0) return;
  int cx0 = std::max({viewport.x0, scissor.x0, 0}), cy0 = std::max({viewport.y0, scissor.y0, 0});
  int cx1 = std::min({viewport.x1, scissor.x1, canvas.width});
  int cy1 = std::min({viewport.y1, scissor.y1, canvas.height});
  for (int t = 1; t + 1 < n; ++t) {
    const Screen& a = s[0];
    const Screen& b = s[t];
    const Screen& c = s[t + 1];
    float triArea = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (triArea == 0) continue;
    float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    float minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    int x0 = std::max(cx0, static_cast<int>(std::floor(std::max(minX, -1.f))));
    int x1 = std::min(cx1, static_cast<int>(std::ceil(std::min(maxX, 1e6f))) + 1);
    int y0 = std::max(cy0, static_cast<int>(std::floor(std::max(minY, -1.f))));
    int y1 = std::min(cy1, static_cast<int>(std::ceil(std::min(maxY, 1e6f))) + 1);
    float inv = 1.f / triArea;
    std::array<float, kAttributes> attr;
    for (int y = y0; y < y1; ++y) {
      float py = y + 0.5f;
      for (int x = x0; x < x1; ++x) {
        float px = x + 0.5f;
        float w0 = ((b.x - px) * (c.y - py) - (c.x - px) * (b.y - py)) * inv;
        float w1 = ((c.x - px) * (a.y - py) - (a.x - px) * (c.y - py)) * inv;
        float w2 = 1.f - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        float z = w0 * a.z + w1 * b.z + w2 * c.z;
        if (z < -1.f || z > 1.f) continue;
        size_t idx = static_cast<size_t>(y) * canvas.width + x;
        if (depth.test && !canvas.depth.empty() && z >= canvas.depth[idx]) continue;
        float iw = w0 * a.invW + w1 * b.invW + w2 * c.invW;
        float wInv = 1.f / iw;
        for (int k = 0; k < kAttributes; ++k)
          attr[k] = (w0 * a.a[k] + w1 * b.a[k] + w2 * c.a[k]) * wInv;
        Color out = shade(attr);
        if (out.a < 0) continue;
        blend(canvas.color[idx], out);
        if (depth.write && !canvas.depth.empty()) canvas.depth[idx] = z;
      }
    }
  }
}

}  // namespace carcity::raster
