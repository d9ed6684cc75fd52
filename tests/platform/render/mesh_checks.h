#pragma once
// Geometry checks on triangle meshes for tests: watertightness, which way the faces point, and
// whether a point lies inside a closed surface.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/math/matrix4x4.h"
#include "platform/render/mesh.h"

namespace carcity::mesh_checks {

// Positions welded to 0.1 mm, so that seams with split texture coordinates count as joined.
inline std::tuple<long, long, long> Key(Vector3 p) {
  return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// Empty when every edge is shared by exactly two triangles that use it in opposite directions;
// otherwise a description of the first faults.
inline std::string Unclosed(const Mesh& m) {
  std::map<std::tuple<long, long, long>, int> ids;
  auto id = [&](uint32_t i) {
    auto [it, fresh] = ids.emplace(Key(m.positions[i]), static_cast<int>(ids.size()));
    return it->second;
  };
  std::map<std::pair<int, int>, int> directed;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
    for (int e = 0; e < 3; ++e) {
      int a = id(m.indices[t + e]), b = id(m.indices[t + (e + 1) % 3]);
      if (a != b) ++directed[{a, b}];
    }
  std::string out;
  int faults = 0;
  for (const auto& [edge, count] : directed) {
    auto back = directed.find({edge.second, edge.first});
    int opposite = back == directed.end() ? 0 : back->second;
    if (count != 1 || opposite != 1) {
      if (++faults <= 3)
        out += "edge " + std::to_string(edge.first) + "-" + std::to_string(edge.second) + " used " +
               std::to_string(count) + " times, back " + std::to_string(opposite) + " times; ";
    }
  }
  if (faults > 3) out += std::to_string(faults) + " faulty edges in all";
  return out;
}

inline double SignedVolume(const Mesh& m) {
  double v = 0;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const Vector3& a = m.positions[m.indices[t]];
    const Vector3& b = m.positions[m.indices[t + 1]];
    const Vector3& c = m.positions[m.indices[t + 2]];
    v += Vector3::Dot(a, Vector3::Cross(b, c));
  }
  return v / 6;
}

// Triangles whose vertex normals point against the triangle's own facing.
inline int NormalsAgainstFaces(const Mesh& m) {
  int bad = 0;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
    Vector3 face = Vector3::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    for (uint32_t v : {a, b, c})
      if (Vector3::Dot(face, m.normals[v]) <= 0) {
        ++bad;
        break;
      }
  }
  return bad;
}

inline std::vector<Vector3> WorldPositions(const Mesh& m, const Matrix4x4& toWorld) {
  std::vector<Vector3> out;
  out.reserve(m.positions.size());
  for (const auto& p : m.positions) out.push_back(toWorld.MultiplyPoint3x4(p));
  return out;
}

// A closed surface in world space for inside tests.
struct Solid {
  std::vector<Vector3> p;
  std::vector<uint32_t> idx;
  Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};

  std::vector<Vector4> flat;  // per triangle: its x and z extent, to skip it quickly

  Solid(const Mesh& m, const Matrix4x4& toWorld) : p(WorldPositions(m, toWorld)), idx(m.indices) {
    for (const auto& q : p) {
      lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
      hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
    }
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
      const Vector3 &a = p[idx[t]], &b = p[idx[t + 1]], &c = p[idx[t + 2]];
      flat.push_back({std::min({a.x, b.x, c.x}), std::max({a.x, b.x, c.x}),
                      std::min({a.z, b.z, c.z}), std::max({a.z, b.z, c.z})});
    }
  }
  // Distance along `dir` to each crossing of the surface from `o`.
  std::vector<float> Hits(Vector3 o, Vector3 dir) const {
    std::vector<float> out;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
      Vector3 a = p[idx[t]], e1 = p[idx[t + 1]] - a, e2 = p[idx[t + 2]] - a;
      Vector3 h = Vector3::Cross(dir, e2);
      float det = Vector3::Dot(e1, h);
      if (std::fabs(det) < 1e-12f) continue;
      float inv = 1 / det;
      Vector3 s = o - a;
      float u = Vector3::Dot(s, h) * inv;
      if (u < 0 || u > 1) continue;
      Vector3 q = Vector3::Cross(s, e1);
      float v = Vector3::Dot(dir, q) * inv;
      if (v < 0 || u + v > 1) continue;
      float d = Vector3::Dot(e2, q) * inv;
      if (d > 0) out.push_back(d);
    }
    return out;
  }
  // Counts the crossings of a ray straight up; triangles not above the point are skipped by
  // their extent.
  bool Inside(Vector3 q) const {
    if (q.x < lo.x || q.y < lo.y || q.z < lo.z || q.x > hi.x || q.y > hi.y || q.z > hi.z)
      return false;
    int crossings = 0;
    for (size_t t = 0, f = 0; t + 2 < idx.size(); t += 3, ++f) {
      const Vector4& e = flat[f];
      if (q.x < e.x || q.x > e.y || q.z < e.z || q.z > e.w) continue;
      const Vector3 &a = p[idx[t]], &b = p[idx[t + 1]], &c = p[idx[t + 2]];
      // Where the vertical line through q meets the triangle's plane, if inside the triangle.
      float d = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
      if (std::fabs(d) < 1e-12f) continue;
      float u = ((q.x - a.x) * (c.z - a.z) - (c.x - a.x) * (q.z - a.z)) / d;
      float v = ((b.x - a.x) * (q.z - a.z) - (q.x - a.x) * (b.z - a.z)) / d;
      if (u < 0 || v < 0 || u + v > 1) continue;
      if (a.y + u * (b.y - a.y) + v * (c.y - a.y) > q.y) ++crossings;
    }
    return crossings % 2 == 1;
  }
};

}  // namespace carcity::mesh_checks
