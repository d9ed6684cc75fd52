/*
 * Generates box, round, flat and wedge meshes, and merges or tints finished ones. Each shape feeds
 * positions, normals and texture coordinates to a Builder, joins them into triangles by index, and
 * hands the mesh over with Take. Vertices must be added before the triangles that use them,
 * because Triangle reads their normals to choose the winding. Surfaces that meet at a hard edge
 * get separate vertices, and closed rings repeat their first column so the texture can run from 0
 * to 1. Append and Tint work on plain Mesh arrays without a Builder.
 */
#include "platform/render/mesh_builders.h"

#include <algorithm>
#include <cmath>

namespace carcity::meshes {
namespace {

constexpr float kTau = Mathf::PI * 2.f;

// Collects vertices and triangles; each triangle is turned so that it faces the way its vertex
// normals point, which keeps every builder's winding right without sign bookkeeping.
struct Builder {
  Mesh mesh;

  uint32_t Vertex(Vector3 p, Vector3 n, Vector2 uv) {
    mesh.positions.push_back(p);
    mesh.normals.push_back(n.normalized());
    mesh.uvs.push_back(uv);
    return static_cast<uint32_t>(mesh.positions.size() - 1);
  }
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const auto& p = mesh.positions;
    Vector3 face = Vector3::Cross(p[b] - p[a], p[c] - p[a]);
    // The squared length is (2 x area)^2, so triangles under about 5e-8 in area are dropped; their
    // vertices stay in the mesh unused.
    if (face.sqrMagnitude() < 1e-14f) return;  // collapsed (sphere poles, zero-sized parts)
    Vector3 n = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
    // A negative dot product means the face points against its normals; swapping two corners
    // reverses the winding. A wrong normal passed to Vertex therefore also turns the triangle
    // inside out.
    if (Vector3::Dot(face, n) < 0) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  }
  // a, b, c, d go round the quad (either way).
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    // Both halves share the diagonal a-c, so the corners must be given in ring order; a crossed
    // order would make the halves overlap.
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // A (rows x cols) grid of vertices laid out row by row from `first`.
  void Grid(uint32_t first, int rows, int cols) {
    for (int r = 0; r + 1 < rows; ++r)
      for (int c = 0; c + 1 < cols; ++c) {
        // With 3 columns and first = 0, row 0 and column 1 give i = 1 and the quad 1, 2, 5, 4.
        // Fewer than two rows or columns yield no quads.
        uint32_t i = first + static_cast<uint32_t>(r * cols + c);
        uint32_t cols32 = static_cast<uint32_t>(cols);
        Quad(i, i + 1, i + cols32 + 1, i + cols32);
      }
  }
  // Moves the mesh out, so a Builder is finished after this call.
  Mesh Take() {
    mesh.MarkChanged();
    return std::move(mesh);
  }
};

struct BoxFace {
  Vector3 normal, up;
};
// Indexed as the atlas cells: right, left, top, back, front, bottom.
constexpr BoxFace kFaces[6] = {
    {{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},
    {{0, 0, -1}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}},  {{0, -1, 0}, {0, 0, 1}},
};

// Texture coordinate of `p` on face `f` of a box with half extents `h`.
Vector2 FaceUv(int f, Vector3 p, Vector3 h, BoxUv layout) {
  const BoxFace& face = kFaces[f];
  // Cross of up and the viewing direction gives the right-hand side as seen from outside: for the
  // +X face that is +Z.
  Vector3 right = Vector3::Cross(face.up, -face.normal);
  // The axis is a unit coordinate axis, so the sum picks out one half extent.
  auto extent = [&](Vector3 axis) {
    return std::fabs(axis.x) * h.x + std::fabs(axis.y) * h.y + std::fabs(axis.z) * h.z;
  };
  float er = extent(right), eu = extent(face.up);
  // Maps -extent..extent to 0..1: with er = 2, a point at -1 gives -1 / 4 + 0.5 = 0.25. A face
  // without extent uses the middle instead of dividing by zero.
  Vector2 uv{er > 0 ? Vector3::Dot(p, right) / (2 * er) + 0.5f : 0.5f,
             eu > 0 ? Vector3::Dot(p, face.up) / (2 * eu) + 0.5f : 0.5f};
  uv.x = Mathf::Clamp01(uv.x);
  uv.y = Mathf::Clamp01(uv.y);
  // The face index gives the column and row: the front, f = 4, has column 1 and row 1, so its
  // centre lands at (1.5 / 3, 1.5 / 2) = (0.5, 0.75).
  if (layout == BoxUv::Atlas)
    uv = {(static_cast<float>(f % 3) + uv.x) / 3.f, (static_cast<float>(f / 3) + uv.y) / 2.f};
  return uv;
}

// Grid coordinates along one axis of half extent `h`: the rounded bands get `segments` steps.
std::vector<float> AxisSteps(float h, float r, int segments) {
  std::vector<float> out;
  // Drops a step that coincides with the previous one, as happens in the middle when r equals h;
  // otherwise the grid would hold a row of collapsed quads.
  auto add = [&](float v) {
    if (out.empty() || v - out.back() > 1e-6f) out.push_back(v);
  };
  if (r <= 0) {
    add(-h);
    add(h);
    return out;
  }
  // One band at each end, with a single wide step between them: h = 1, r = 0.25 and 2 segments
  // give -1, -0.875, -0.75, 0.75, 0.875, 1.
  for (int k = 0; k <= segments; ++k) add(-h + r * static_cast<float>(k) / segments);
  for (int k = 0; k <= segments; ++k) add(h - r + r * static_cast<float>(k) / segments);
  return out;
}

Mesh BoxImpl(Vector3 size, float radius, int segments, BoxUv layout) {
  Vector3 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
  // A radius above the smallest half extent would make the inner box negative and turn the clamp
  // bounds below the wrong way round.
  float r = std::clamp(radius, 0.f, std::min({h.x, h.y, h.z}));
  segments = std::max(1, segments);
  Vector3 inner = h - Vector3{r, r, r};
  Builder b;
  for (int f = 0; f < 6; ++f) {
    const BoxFace& face = kFaces[f];
    Vector3 right = Vector3::Cross(face.up, -face.normal);
    // Finds which coordinate a face axis runs along, so one loop can fill p by index for all six
    // faces.
    auto axisOf = [](Vector3 v) { return v.x != 0 ? 0 : (v.y != 0 ? 1 : 2); };
    int ar = axisOf(right), au = axisOf(face.up), an = axisOf(face.normal);
    std::vector<float> su = AxisSteps(h[ar], r, segments), sv = AxisSteps(h[au], r, segments);
    uint32_t first = static_cast<uint32_t>(b.mesh.positions.size());
    for (float v : sv)
      for (float u : su) {
        Vector3 p;
        p[ar] = u;
        p[au] = v;
        p[an] = face.normal[an] * h[an];
        // The nearest point of the inner box, which is the full box shrunk by r on each side.
        // Every surface point ends up exactly r away from it.
        Vector3 core{std::clamp(p.x, -inner.x, inner.x), std::clamp(p.y, -inner.y, inner.y),
                     std::clamp(p.z, -inner.z, inner.z)};
        Vector3 d = p - core;
        Vector3 n = face.normal;
        Vector3 pos = p;
        // In a cube with h = 1 and r = 0.25, the corner (1, 1, 1) has its core at 0.75 on each
        // axis and is pulled in to about 0.894. On the flat middle d runs along the face normal,
        // so the point stays put. Without rounding d is zero and the face normal is kept.
        if (r > 0 && d.sqrMagnitude() > 1e-12f) {
          n = d.normalized();
          pos = core + n * r;
        }
        // Texture coordinates come from the flat point p, not the rounded pos, so each face still
        // fills its whole cell.
        b.Vertex(pos, n, FaceUv(f, p, h, layout));
      }
    b.Grid(first, static_cast<int>(sv.size()), static_cast<int>(su.size()));
  }
  return b.Take();
}

// Rings around the X axis: point at angle `a` (0 = +Y, then towards +Z) and radius `r`.
Vector3 AroundX(float x, float r, float a) {
  return {x, r * std::cos(a), r * std::sin(a)};
}

// A flat disc or ring in the plane x, facing `side` (+1 or -1) along X.
void RingCap(Builder& b, float x, float side, float outer, float inner, int segments) {
  Vector3 n{side, 0, 0};
  // Without a hole the cap is a fan around one centre vertex; a ring of inner radius 0 would stack
  // its inner vertices on one point.
  if (inner <= 0) {
    uint32_t c = b.Vertex({x, 0, 0}, n, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(b.mesh.positions.size());
    for (int i = 0; i <= segments; ++i) {
      float a = kTau * i / segments;
      Vector3 p = AroundX(x, outer, a);
      // Multiplying by side mirrors u on the -X cap, so the texture reads the right way round from
      // outside at both ends.
      b.Vertex(p, n, {0.5f + 0.5f * p.z / outer * side, 0.5f + 0.5f * p.y / outer});
    }
    for (int i = 0; i < segments; ++i)
      b.Triangle(c, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i + 1));
    return;
  }
  uint32_t first = static_cast<uint32_t>(b.mesh.positions.size());
  for (int i = 0; i <= segments; ++i) {
    float a = kTau * i / segments;
    for (float r : {outer, inner}) {
      Vector3 p = AroundX(x, r, a);
      b.Vertex(p, n, {0.5f + 0.5f * p.z / outer * side, 0.5f + 0.5f * p.y / outer});
    }
  }
  for (int i = 0; i < segments; ++i) {
    // Vertices alternate outer, inner, so o and o + 1 are one spoke and o + 2 and o + 3 the next;
    // the order below walks round the quad.
    uint32_t o = first + static_cast<uint32_t>(2 * i);
    b.Quad(o, o + 1, o + 3, o + 2);
  }
}

// A wall of radius r from x0 to x1, normals outward (`outward` true) or towards the axis.
void Wall(Builder& b, float x0, float x1, float r, bool outward, int segments) {
  uint32_t first = static_cast<uint32_t>(b.mesh.positions.size());
  float width = x1 - x0;
  for (int i = 0; i <= segments; ++i) {
    float a = kTau * i / segments;
    // Radius -1 gives the opposite direction, towards the axis. That normal alone makes Triangle
    // wind an inner wall to face inwards.
    Vector3 n = AroundX(0, outward ? 1.f : -1.f, a);
    for (float x : {x0, x1})
      b.Vertex(AroundX(x, r, a), n,
               {static_cast<float>(i) / segments, width > 0 ? (x - x0) / width : 0.f});
  }
  for (int i = 0; i < segments; ++i) {
    uint32_t o = first + static_cast<uint32_t>(2 * i);
    b.Quad(o, o + 1, o + 3, o + 2);
  }
}

}  // namespace

Mesh Box(Vector3 size, BoxUv uv) {
  return BoxImpl(size, 0.f, 1, uv);
}

Mesh RoundedBox(Vector3 size, float radius, int segments, BoxUv uv) {
  return BoxImpl(size, radius, segments, uv);
}

Mesh Cylinder(float radius, float width, int segments) {
  segments = std::max(3, segments);
  Builder b;
  float hw = width * 0.5f;
  Wall(b, -hw, hw, radius, true, segments);
  RingCap(b, hw, 1.f, radius, 0.f, segments);
  RingCap(b, -hw, -1.f, radius, 0.f, segments);
  return b.Take();
}

Mesh Tube(float outerRadius, float innerRadius, float width, int segments) {
  segments = std::max(3, segments);
  // Needs outerRadius >= 0, since std::clamp requires ordered bounds.
  innerRadius = std::clamp(innerRadius, 0.f, outerRadius);
  Builder b;
  float hw = width * 0.5f;
  Wall(b, -hw, hw, outerRadius, true, segments);
  // At inner radius 0 this wall is left out and the caps become full discs, which gives a solid
  // cylinder.
  if (innerRadius > 0) Wall(b, -hw, hw, innerRadius, false, segments);
  RingCap(b, hw, 1.f, outerRadius, innerRadius, segments);
  RingCap(b, -hw, -1.f, outerRadius, innerRadius, segments);
  return b.Take();
}

Mesh Torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments) {
  majorSegments = std::max(3, majorSegments);
  minorSegments = std::max(3, minorSegments);
  Builder b;
  for (int i = 0; i <= majorSegments; ++i) {
    float a = kTau * i / majorSegments;
    Vector3 radial = AroundX(0, 1, a);
    for (int j = 0; j <= minorSegments; ++j) {
      float t = kTau * j / minorSegments;
      // Circles the tube in the plane of radial and X. With radii 2 and 0.5, t = 0 lies 2.5 from
      // the axis and t = half a turn lies 1.5 from it.
      Vector3 d = radial * std::cos(t) + Vector3{std::sin(t), 0, 0};
      b.Vertex(radial * majorRadius + d * minorRadius, d,
               {static_cast<float>(i) / majorSegments, static_cast<float>(j) / minorSegments});
    }
  }
  b.Grid(0, majorSegments + 1, minorSegments + 1);
  return b.Take();
}

namespace {
// Latitude rings from the south pole to the north pole; the southern half is moved down by
// `stretch` and the northern half up, which turns a sphere into a capsule.
Mesh RoundImpl(float radius, float stretch, int segments, int rings) {
  segments = std::max(3, segments);
  rings = std::max(2, rings + (rings % 2));  // even, so the equator is a ring
  Builder b;
  float total = 2 * (radius + stretch);
  int rows = 0;
  for (int r = 0; r <= rings; ++r) {
    float lat = -Mathf::PI / 2 + Mathf::PI * r / rings;
    // The equator appears twice for a capsule: once for each half.
    int copies = (stretch > 0 && 2 * r == rings) ? 2 : 1;
    for (int c = 0; c < copies; ++c) {
      // The first equator copy belongs to the lower half and the second to the upper; the grid
      // strip between them forms the capsule's straight wall.
      float offset = (2 * r < rings || (2 * r == rings && c == 0)) ? -stretch : stretch;
      for (int s = 0; s <= segments; ++s) {
        float lon = kTau * s / segments;
        Vector3 n{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
        Vector3 p = n * radius + Vector3{0, offset, 0};
        // v follows height, not latitude: with radius 0.5 and stretch 0.5 the total is 2, and the
        // two equator rings get 0.25 and 0.75.
        b.Vertex(p, n, {static_cast<float>(s) / segments, (p.y + total / 2) / total});
      }
      ++rows;
    }
  }
  // rows was counted in the loop because a capsule has one ring more than a sphere. The collapsed
  // triangles at the poles are dropped by Triangle.
  b.Grid(0, rows, segments + 1);
  return b.Take();
}
}  // namespace

Mesh Sphere(float radius, int segments, int rings) {
  return RoundImpl(radius, 0.f, segments, rings);
}

Mesh Capsule(float radius, float height, int segments) {
  // Half the length of the straight part. A height below 2 * radius gives 0, hence a sphere of the
  // full radius.
  float stretch = std::max(0.f, height * 0.5f - radius);
  return RoundImpl(radius, stretch, segments, std::max(4, segments / 2));
}

Mesh Plane(float width, float depth, int subdivisions) {
  subdivisions = std::max(1, subdivisions);
  Builder b;
  for (int r = 0; r <= subdivisions; ++r)
    for (int c = 0; c <= subdivisions; ++c) {
      float u = static_cast<float>(c) / subdivisions, v = static_cast<float>(r) / subdivisions;
      b.Vertex({(u - 0.5f) * width, 0, (v - 0.5f) * depth}, Vector3::up(), {u, v});
    }
  b.Grid(0, subdivisions + 1, subdivisions + 1);
  return b.Take();
}

Mesh Quad(float width, float height) {
  Builder b;
  float hw = width * 0.5f, hh = height * 0.5f;
  Vector3 n = Vector3::back();
  uint32_t a = b.Vertex({-hw, -hh, 0}, n, {0, 0});
  uint32_t c = b.Vertex({hw, -hh, 0}, n, {1, 0});
  uint32_t d = b.Vertex({hw, hh, 0}, n, {1, 1});
  uint32_t e = b.Vertex({-hw, hh, 0}, n, {0, 1});
  b.Quad(a, c, d, e);
  return b.Take();
}

Mesh Wedge(Vector3 size) {
  Vector3 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
  Builder b;
  // Low edge at -Z on the ground, high edge at +Z on the top.
  Vector3 lowL{-h.x, -h.y, -h.z}, lowR{h.x, -h.y, -h.z};
  Vector3 backL{-h.x, -h.y, h.z}, backR{h.x, -h.y, h.z};
  Vector3 topL{-h.x, h.y, h.z}, topR{h.x, h.y, h.z};
  auto quad = [&](Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 n) {
    uint32_t a = b.Vertex(p0, n, {0, 0}), c = b.Vertex(p1, n, {1, 0});
    uint32_t d = b.Vertex(p2, n, {1, 1}), e = b.Vertex(p3, n, {0, 1});
    b.Quad(a, c, d, e);
  };
  quad(lowL, lowR, backR, backL, Vector3::down());
  quad(backL, backR, topR, topL, Vector3::forward());
  // Perpendicular to the slope: a rise of 1 over a run of 2 goes along (0, 1, 2), and (0, 2, -1)
  // gives 2 - 2 = 0. It points up and towards -Z.
  quad(lowL, lowR, topR, topL, Vector3{0, 2 * h.z, -2 * h.y}.normalized());
  for (float side : {-1.f, 1.f}) {
    Vector3 n{side, 0, 0};
    Vector3 p0 = side < 0 ? lowL : lowR, p1 = side < 0 ? backL : backR, p2 = side < 0 ? topL : topR;
    uint32_t a = b.Vertex(p0, n, {0, 0}), c = b.Vertex(p1, n, {1, 0}), d = b.Vertex(p2, n, {1, 1});
    b.Triangle(a, c, d);
  }
  return b.Take();
}

void Append(Mesh& dst, const Mesh& src, const Matrix4x4& transform) {
  size_t base = dst.positions.size(), count = src.positions.size();
  Mesh withNormals;
  const Mesh* from = &src;
  // src is const, so missing normals are computed on a copy.
  if (src.normals.size() != count) {
    withNormals = src;
    withNormals.RecalculateNormals();
    from = &withNormals;
  }
  // The inverse transpose keeps normals perpendicular under uneven scaling. Stretching X by 2
  // turns the tangent (1, -1, 0) into (2, -1, 0) and the normal (1, 1, 0) into (0.5, 1, 0), still
  // at right angles.
  Matrix4x4 normalMatrix = transform.inverse().transpose();
  // Old vertices need the optional arrays too once the new part has them.
  if (dst.normals.size() != base) dst.RecalculateNormals();
  if (dst.uvs.size() != base && !from->uvs.empty()) dst.uvs.resize(base);
  // White leaves the old vertices looking untinted. This must come before the insertion below, or
  // the new colours would land on old vertices.
  if (dst.colors.size() != base && !from->colors.empty()) dst.colors.assign(base, Color::white());
  for (size_t i = 0; i < count; ++i) {
    dst.positions.push_back(transform.MultiplyPoint3x4(from->positions[i]));
    Vector3 n = normalMatrix.MultiplyVector(from->normals[i]).normalized();
    dst.normals.push_back(n.sqrMagnitude() > 0 ? n : Vector3::up());
  }
  if (!dst.uvs.empty() || !from->uvs.empty()) {
    if (from->uvs.size() == count)
      dst.uvs.insert(dst.uvs.end(), from->uvs.begin(), from->uvs.end());
    else
      dst.uvs.resize(base + count);
  }
  // Once either side has colours the result needs base + count of them, so an uncoloured part is
  // filled with white.
  if (!dst.colors.empty() || !from->colors.empty()) {
    if (from->colors.size() == count)
      dst.colors.insert(dst.colors.end(), from->colors.begin(), from->colors.end());
    else
      dst.colors.resize(base + count, Color::white());
  }
  const auto& m = transform;
  // Determinant of the upper 3 x 3 part; it is negative when the transform mirrors, as a scale of
  // (-1, 1, 1) does with -1.
  float det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
              m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
              m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
  uint32_t offset = static_cast<uint32_t>(base);
  for (size_t t = 0; t + 2 < from->indices.size(); t += 3) {
    // Indices shift past the old vertices: with 24 already in dst, triangle 0, 1, 2 becomes 24,
    // 25, 26, or 24, 26, 25 when mirrored.
    uint32_t a = from->indices[t] + offset, b = from->indices[t + 1] + offset,
             c = from->indices[t + 2] + offset;
    if (det < 0) std::swap(b, c);
    dst.indices.insert(dst.indices.end(), {a, b, c});
  }
  dst.MarkChanged();
}

void Tint(Mesh& mesh, Color color) {
  // Replaces earlier tints and covers the vertices present now; those pushed on directly
  // afterwards need colours of their own for Problem to pass.
  mesh.colors.assign(mesh.positions.size(), color);
  mesh.MarkChanged();
}

}  // namespace carcity::meshes
