/*
 * Draws a track from above into a texture with a small software triangle filler. DrawTrackPicture
 * starts from a canvas in the ground colour, frames the centre line and any pad, and then passes
 * the meshes to DrawMesh one after another. There is no depth test: whatever is drawn later covers
 * what is already there, so the order of the meshes decides what is on top.
 */
#include "content/track_pictures.h"

#include <algorithm>
#include <cmath>

namespace carcity::tracks {

namespace {

// Fills the triangles of `mesh` seen from above, in their vertex colours, darkened by `shade`.
void DrawMesh(Texture2D& t, const Mesh& mesh, float scale, Vector2 centre, float shade) {
  int w = t.width(), h = t.height();
  auto toPixel = [&](Vector3 p) {
    // World z grows upwards in the picture while pixel rows grow downwards, hence the subtraction;
    // centre.y holds a z value. At scale 2 on a 200 by 100 picture centred on the origin, x = 10,
    // z = 20 lands on pixel (120, 10).
    return Vector2{(p.x - centre.x) * scale + w / 2.f, h / 2.f - (p.z - centre.y) * scale};
  };
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    uint32_t ia = mesh.indices[i], ib = mesh.indices[i + 1], ic = mesh.indices[i + 2];
    Vector2 a = toPixel(mesh.positions[ia]), b = toPixel(mesh.positions[ib]),
            c = toPixel(mesh.positions[ic]);
    // The first vertex colours the whole triangle; nothing is blended between corners.
    Color col = mesh.colors.empty() ? Color::white() : mesh.colors[ia];
    col = {col.r * shade, col.g * shade, col.b * shade, 1};
    // The bounding box is clipped to the picture, so no pixel outside it is written.
    int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    // Faces seen edge-on, such as the upright sides of walls, have no area from above and would
    // cause a division by zero.
    if (std::fabs(area) < 1e-6f) continue;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        // Tests the pixel's centre. Dividing by the signed area makes all three weights positive
        // inside the triangle for either winding order.
        Vector2 p{x + 0.5f, y + 0.5f};
        float w0 = ((b.x - p.x) * (c.y - p.y) - (b.y - p.y) * (c.x - p.x)) / area;
        float w1 = ((c.x - p.x) * (a.y - p.y) - (c.y - p.y) * (a.x - p.x)) / area;
        float w2 = 1 - w0 - w1;
        if (w0 >= 0 && w1 >= 0 && w2 >= 0) t.SetPixel(x, y, col);
      }
  }
}

}  // namespace

std::shared_ptr<Texture2D> DrawTrackPicture(const TrackLayout& layout, const TrackGeometry& g,
                                            int width, int height) {
  auto t = std::make_shared<Texture2D>(width, height, Color32::From(layout.ground));
  // Frame the centre line with a margin, keeping the aspect.
  Vector3 lo{1e9f, 0, 1e9f}, hi{-1e9f, 0, -1e9f};
  for (Vector3 p : g.line.points) {
    lo = {std::min(lo.x, p.x), 0, std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), 0, std::max(hi.z, p.z)};
  }
  // A road 13 wide leaves 46 m free on each side.
  float margin = layout.roadWidth * 2 + 20;
  if (layout.padSize > 0) {
    lo = {std::min(lo.x, -layout.padSize / 2), 0, std::min(lo.z, -layout.padSize / 2)};
    hi = {std::max(hi.x, layout.padSize / 2), 0, std::max(hi.z, layout.padSize / 2)};
  }
  float spanX = hi.x - lo.x + 2 * margin, spanZ = hi.z - lo.z + 2 * margin;
  // The smaller of the two scales is used for both axes, so the track fits without distortion. The
  // lower limit of 1 keeps the divisors positive.
  float scale = std::min(width / std::max(1.f, spanX), height / std::max(1.f, spanZ));
  Vector2 centre{(lo.x + hi.x) / 2, (lo.z + hi.z) / 2};
  if (layout.padSize > 0 && g.ground) {
    // Only the pad of the ground mesh (the grass is the background already).
    Mesh pad;
    for (size_t i = 0; i + 2 < g.ground->indices.size(); i += 3) {
      uint32_t a = g.ground->indices[i];
      // Picks the pad by an exact colour match on the triangle's first vertex, so the ground mesh
      // must carry layout.road unaltered.
      if (g.ground->colors.empty() || !(g.ground->colors[a] == layout.road)) continue;
      for (int k = 0; k < 3; ++k) {
        uint32_t v = g.ground->indices[i + static_cast<size_t>(k)];
        pad.indices.push_back(static_cast<uint32_t>(pad.positions.size()));
        pad.positions.push_back(g.ground->positions[v]);
        pad.colors.push_back(g.ground->colors[v]);
      }
    }
    DrawMesh(*t, pad, scale, centre, 1);
  }
  // Painted from the bottom up, with buildings last and slightly darkened.
  for (const auto& [mesh, shade] :
       {std::pair{g.road, 1.f}, {g.kerbs, 1.f}, {g.barriers, 1.f}, {g.buildings, 0.85f}})
    if (mesh) DrawMesh(*t, *mesh, scale, centre, shade);
  t->MarkChanged();
  return t;
}

}  // namespace carcity::tracks
