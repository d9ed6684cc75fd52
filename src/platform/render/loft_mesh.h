#pragma once
// Smooth closed surfaces from curves: a loft through cross-sections along Z (car bodies, cabins)
// and a lathe that turns a profile around the X axis (tyres, hubs).
#include <vector>

#include "platform/math/vector.h"
#include "platform/render/mesh.h"

namespace carcity::meshes {

// One cross-section of a loft: a closed ring of (x, y) points at `z`. Every station of a loft has
// the same number of points, a multiple of four; the ring starts at its lower left corner and goes
// round with X to the right and y up as a clock's hands do not: its four quarters are the bottom
// (towards +X), the right side (+X, upwards), the top and the left side.
struct LoftStation {
  float z = 0;
  std::vector<Vector2> ring;
};

// Texture cell of each part of a loft, as (u0, v0, u1, v1) in [0, 1]^2. The sides are unwrapped
// with u along Z (the front towards u1 on the right side, towards u0 on the left) and v up; the
// top with u across (+X towards u1) and v along Z (the front towards v1); the bottom likewise;
// each end cap is projected flat as seen from outside. Cells that do not overlap give a painted
// texture without overlaps.
struct LoftCells {
  Vector4 right{0, 0, 1.f / 3, 0.5f}, left{1.f / 3, 0, 2.f / 3, 0.5f}, top{2.f / 3, 0, 1, 0.5f};
  Vector4 back{0, 0.5f, 1.f / 3, 1}, front{1.f / 3, 0.5f, 2.f / 3, 1}, bottom{2.f / 3, 0.5f, 1, 1};
};

// The surface through `stations` (ordered by z, at least two), closed by flat caps at both ends.
// Normals are smooth around and along the loft and flat on the caps; front faces point out,
// whichever way the rings go round.
Mesh Loft(const std::vector<LoftStation>& stations, const LoftCells& cells = {});

// Turns the closed outline `profile` (x along the axis, y > 0 the distance from it; the last point
// joins the first) around the X axis: a ring-shaped solid such as a tyre. Normals are smooth;
// front faces point out whichever way the outline goes round. u runs round the axis, v along the
// outline.
Mesh Lathe(const std::vector<Vector2>& profile, int segments = 24);

}  // namespace carcity::meshes
