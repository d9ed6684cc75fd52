/*
 * Builds closed meshes from outlines: Loft joins a row of cross-sections along Z and caps both
 * ends, Lathe turns a closed profile round the X axis. Both lay vertices out as a grid, repeating
 * them where texture coordinates need a seam, and add triangles through a helper that drops those
 * without area. Winding and normals are settled after the sides are built, so outlines may run
 * either way round.
 */
#include "platform/render/loft_mesh.h"

#include <algorithm>
#include <cmath>

namespace carcity::meshes {
namespace {

constexpr float kTau = Mathf::PI * 2.f;

// Sums the signed volumes of the tetrahedra between the origin and each triangle. The corners
// (1,0,0), (0,1,0), (0,0,1) give 1 / 6; the reverse order gives -1 / 6. For a closed mesh the sum
// is positive when the triangles face out.
float SignedVolume(const Mesh& m) {
  double v = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vector3& a = m.positions[m.indices[i]];
    const Vector3& b = m.positions[m.indices[i + 1]];
    const Vector3& c = m.positions[m.indices[i + 2]];
    v += Vector3::Dot(a, Vector3::Cross(b, c));
  }
  return static_cast<float>(v / 6.0);
}

// Turns every triangle and normal over when the surface came out inside out.
void FaceOutwards(Mesh& m) {
  if (SignedVolume(m) >= 0) return;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
    std::swap(m.indices[i + 1], m.indices[i + 2]);
  for (auto& n : m.normals) n = -n;
}

void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
  Vector3 face = Vector3::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
  // The cross product is twice the area long, so this drops triangles whose doubled area is below
  // 1e-7, such as those where ring points coincide. Their vertices stay in the mesh.
  if (face.sqrMagnitude() < 1e-14f) return;
  m.indices.insert(m.indices.end(), {a, b, c});
}

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

}  // namespace

// Needs at least two stations in rising Z, with rings of equal size divisible by 4; a wrong count
// returns an empty mesh. Each ring's quarters are, in order, bottom, right, top and left. Three
// rings of 16 points give 4 * 3 * 5 = 60 side vertices and 17 for each cap.
Mesh Loft(const std::vector<LoftStation>& stations, const LoftCells& cells) {
  Mesh m;
  if (stations.size() < 2) return m;
  const size_t n = stations.front().ring.size();
  if (n < 4 || n % 4 != 0) return m;
  for (const auto& s : stations)
    if (s.ring.size() != n) return m;
  const size_t rows = stations.size();
  const size_t k = n / 4;
  const float z0 = stations.front().z, z1 = stations.back().z;
  const float zspan = std::max(z1 - z0, 1e-6f);
  auto P = [&](size_t i, size_t j) {
    const Vector2& q = stations[i].ring[j % n];
    return Vector3{q.x, q.y, stations[i].z};
  };
  // Smooth normals: the area-weighted facings of the triangles round each grid point, as the
  // sides below are wound (the ring's next point, then along Z).
  std::vector<Vector3> normal(rows * n, Vector3{0, 0, 0});
  for (size_t i = 0; i + 1 < rows; ++i)
    for (size_t j = 0; j < n; ++j) {
      size_t j1 = (j + 1) % n;
      Vector3 a = P(i, j), b = P(i, j1), c = P(i + 1, j1), d = P(i + 1, j);
      Vector3 f1 = Vector3::Cross(b - a, c - a), f2 = Vector3::Cross(c - a, d - a);
      // Each corner collects just the triangles it belongs to: the two on the shared diagonal get
      // both, the others one.
      normal[i * n + j] += f1 + f2;
      normal[i * n + j1] += f1;
      normal[(i + 1) * n + j1] += f1 + f2;
      normal[(i + 1) * n + j] += f2;
    }
  // A point with no area round it keeps a zero normal, which avoids dividing by zero.
  for (auto& nn : normal) nn = nn.sqrMagnitude() > 1e-20f ? nn.normalized() : Vector3{0, 0, 0};

  // The four quarters, each its own strip of vertices so that each has its own texture cell.
  const Vector4* quarterCell[4] = {&cells.bottom, &cells.right, &cells.top, &cells.left};
  for (size_t q = 0; q < 4; ++q) {
    const Vector4& c = *quarterCell[q];
    uint32_t first = static_cast<uint32_t>(m.positions.size());
    for (size_t i = 0; i < rows; ++i) {
      float s = (stations[i].z - z0) / zspan;
      // Arc length along this quarter, for an even spread of the texture.
      std::vector<float> len(k + 1, 0.f);
      for (size_t j = 1; j <= k; ++j)
        len[j] = len[j - 1] + (P(i, q * k + j) - P(i, q * k + j - 1)).magnitude();
      for (size_t j = 0; j <= k; ++j) {
        // Neighbouring quarters repeat their common point, and the last one wraps to ring point 0.
        // The copies share one normal, so the seam shades smoothly though the texture cell
        // changes.
        size_t idx = (q * k + j) % n;
        // Segments of length 1 and 3 put their points at 0, 0.25 and 1; a quarter of no length
        // falls back to even steps.
        float f = len[k] > 0 ? len[j] / len[k] : static_cast<float>(j) / k;
        Vector2 uv;
        // A cell holds two opposite corners, x, y and z, w. On the bottom and top u runs across
        // the ring, on the sides along Z; the top and left flip f because the ring runs back
        // there.
        switch (q) {
          case 0:
            uv = {Lerp(c.x, c.z, f), Lerp(c.y, c.w, s)};
            break;
          case 1:
            uv = {Lerp(c.x, c.z, s), Lerp(c.y, c.w, f)};
            break;
          case 2:
            uv = {Lerp(c.x, c.z, 1 - f), Lerp(c.y, c.w, s)};
            break;
          default:
            uv = {Lerp(c.x, c.z, 1 - s), Lerp(c.y, c.w, 1 - f)};
            break;
        }
        m.positions.push_back(P(i, idx));
        m.normals.push_back(normal[i * n + idx]);
        m.uvs.push_back(uv);
      }
    }
    const uint32_t cols = static_cast<uint32_t>(k + 1);
    for (uint32_t i = 0; i + 1 < rows; ++i)
      for (uint32_t j = 0; j < k; ++j) {
        uint32_t a = first + i * cols + j;
        AddTriangle(m, a, a + 1, a + cols + 1);
        AddTriangle(m, a, a + cols + 1, a + cols);
      }
  }

  // Rings that go round the other way turn the sides inside out; the caps below are wound by
  // their facing either way.
  double area = 0;
  // The shoelace sum is twice the signed area: a unit square going counterclockwise gives 2. Only
  // the first ring is measured, so all rings must turn the same way.
  for (size_t j = 0; j < n; ++j) {
    const Vector2& p = stations[0].ring[j];
    const Vector2& q = stations[0].ring[(j + 1) % n];
    area += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  if (area < 0) {
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
      std::swap(m.indices[t + 1], m.indices[t + 2]);
    for (auto& nn : m.normals) nn = -nn;
  }

  // Flat caps: a fan from the ring's centre, projected into the end's cell.
  for (int end = 0; end < 2; ++end) {
    size_t i = end == 0 ? 0 : rows - 1;
    const Vector4& c = end == 0 ? cells.back : cells.front;
    Vector2 lo = stations[i].ring[0], hi = lo, mid{0, 0};
    for (const auto& p : stations[i].ring) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
      mid = mid + p;
    }
    // This is the mean of the points. The whole outline should be visible from it, otherwise the
    // fan's triangles overlap.
    mid = mid / static_cast<float>(n);
    Vector2 size{std::max(hi.x - lo.x, 1e-6f), std::max(hi.y - lo.y, 1e-6f)};
    Vector3 facing{0, 0, end == 0 ? -1.f : 1.f};
    auto uvOf = [&](Vector2 p) {
      float fx = (p.x - lo.x) / size.x, fy = (p.y - lo.y) / size.y;
      if (end == 1) fx = 1 - fx;  // seen from the front, +X is on the left
      return Vector2{Lerp(c.x, c.z, fx), Lerp(c.y, c.w, fy)};
    };
    uint32_t centre = static_cast<uint32_t>(m.positions.size());
    // Caps have their own vertices, so their flat normals make a hard edge against the smooth
    // sides.
    m.positions.push_back({mid.x, mid.y, stations[i].z});
    m.normals.push_back(facing);
    m.uvs.push_back(uvOf(mid));
    for (size_t j = 0; j < n; ++j) {
      m.positions.push_back(P(i, j));
      m.normals.push_back(facing);
      m.uvs.push_back(uvOf(stations[i].ring[j]));
    }
    for (uint32_t j = 0; j < n; ++j) {
      uint32_t a = centre + 1 + j, b = centre + 1 + (j + 1) % static_cast<uint32_t>(n);
      Vector3 face = Vector3::Cross(m.positions[a] - m.positions[centre],
                                    m.positions[b] - m.positions[centre]);
      if (Vector3::Dot(face, facing) >= 0)
        AddTriangle(m, centre, a, b);
      else
        AddTriangle(m, centre, b, a);
    }
  }
  m.MarkChanged();
  return m;
}

// Profile x lies along the axis and y is the radius. The last point joins the first, and fewer
// than three points return an empty mesh. The first row and column are repeated at the end so the
// texture can run from 0 to 1: 4 points and 3 segments make 4 * 5 = 20 vertices.
Mesh Lathe(const std::vector<Vector2>& profile, int segments) {
  Mesh m;
  const size_t n = profile.size();
  if (n < 3) return m;
  segments = std::max(3, segments);
  // Per outline point: the 2D normal from the neighbouring segments (either side of the outline).
  std::vector<Vector2> nrm(n);
  for (size_t j = 0; j < n; ++j) {
    // The normal stands square to the line between both neighbours, which rounds the shading at
    // corners; if they coincide, it points away from the axis.
    Vector2 t = profile[(j + 1) % n] - profile[(j + n - 1) % n];
    Vector2 nn{t.y, -t.x};
    float len = nn.magnitude();
    nrm[j] = len > 0 ? nn / len : Vector2{0, 1};
  }
  std::vector<float> len(n + 1, 0.f);
  for (size_t j = 1; j <= n; ++j)
    len[j] = len[j - 1] + (profile[j % n] - profile[j - 1]).magnitude();
  for (int i = 0; i <= segments; ++i) {
    float a = kTau * i / segments;
    float ca = std::cos(a), sa = std::sin(a);
    for (size_t j = 0; j <= n; ++j) {
      const Vector2& p = profile[j % n];
      const Vector2& q = nrm[j % n];
      m.positions.push_back({p.x, p.y * ca, p.y * sa});
      m.normals.push_back(Vector3{q.x, q.y * ca, q.y * sa}.normalized());
      m.uvs.push_back({static_cast<float>(i) / segments, len[j] / std::max(len[n], 1e-6f)});
    }
  }
  const uint32_t cols = static_cast<uint32_t>(n + 1);
  for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i)
    for (uint32_t j = 0; j < n; ++j) {
      uint32_t a = i * cols + j;
      AddTriangle(m, a, a + 1, a + cols + 1);
      AddTriangle(m, a, a + cols + 1, a + cols);
    }
  // Normals follow the outline's own turn; make them agree with the faces, then face out.
  if (!m.indices.empty()) {
    // One triangle decides for all normals, as they share the outline's direction. This has to
    // come before FaceOutwards, which turns faces and normals together and so keeps them in
    // agreement.
    uint32_t a = m.indices[0], b = m.indices[1], c = m.indices[2];
    Vector3 face = Vector3::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (Vector3::Dot(face, m.normals[a]) < 0)
      for (auto& nn : m.normals) nn = -nn;
  }
  FaceOutwards(m);
  m.MarkChanged();
  return m;
}

}  // namespace carcity::meshes
