#include "content/panel_lines.h"

#include <algorithm>
#include <cmath>

#include "content/car_shape.h"

namespace carcity {
namespace {

// The finest body loft as a grid: station i, ring point j.
class BodyGrid {
 public:
  explicit BodyGrid(const CarShape& shape) : stations_(shape.BodyStations(0)) {
    n_ = stations_.front().ring.size();
  }
  size_t ring() const { return n_; }
  size_t rows() const { return stations_.size(); }
  Vector3 At(size_t i, size_t j) const {
    const Vector2& q = stations_[i].ring[j % n_];
    return {q.x, q.y, stations_[i].z};
  }
  // The station at `z` (the nearest one; the loft has one on every shut line).
  size_t Station(float z) const {
    size_t best = 0;
    for (size_t i = 1; i < stations_.size(); ++i)
      if (std::fabs(stations_[i].z - z) < std::fabs(stations_[best].z - z)) best = i;
    return best;
  }
  PanelLinePoint Point(size_t i, size_t j) const {
    j %= n_;
    Vector3 p = At(i, j);
    Vector3 round = At(i, j + 1) - At(i, j + n_ - 1);
    Vector3 along = At(std::min(i + 1, rows() - 1), j) - At(i > 0 ? i - 1 : 0, j);
    Vector3 nrm = Vector3::Cross(round, along);
    if (nrm.sqrMagnitude() < 1e-12f) nrm = {p.x, 0, 0};
    nrm = nrm.normalized();
    // Out is away from the section's middle.
    float lo = 1e9f, hi = -1e9f;
    for (const Vector2& q : stations_[i].ring) lo = std::min(lo, q.y), hi = std::max(hi, q.y);
    Vector3 centre{0, (lo + hi) / 2, p.z};
    if (Vector3::Dot(nrm, p - centre) < 0) nrm = -nrm;
    return {p, nrm};
  }

 private:
  std::vector<meshes::LoftStation> stations_;
  size_t n_ = 0;
};

// Round a station from ring point j0 to j1 (going up the ring's order, wrapping round).
PanelLine Across(const BodyGrid& g, size_t i, size_t j0, size_t j1) {
  PanelLine line;
  size_t n = g.ring();
  for (size_t j = j0;; j = (j + 1) % n) {
    line.push_back(g.Point(i, j));
    if (j == j1 % n) break;
  }
  return line;
}

// Along ring point j from station i0 to i1.
PanelLine Along(const BodyGrid& g, size_t j, size_t i0, size_t i1) {
  PanelLine line;
  if (i0 > i1) std::swap(i0, i1);
  for (size_t i = i0; i <= i1; ++i) line.push_back(g.Point(i, j));
  return line;
}

}  // namespace

std::vector<PanelLine> PanelLines(const CarShape& shape) {
  const BodyGrid g(shape);
  std::vector<PanelLine> out;
  const size_t n = g.ring(), k = n / 4;
  if (n < 8 || g.rows() < 3) return out;
  // The ring's quarters run bottom, right side, top, left side. A door reaches from just above
  // the sill's corner to just under the glass; the lids' side seams lie on the top, inboard of
  // the shoulder. The left side mirrors the right.
  const size_t sill = k + 1, belt = 2 * k + 1, lid = 2 * k + 2;
  auto mirror = [&](size_t j) { return (5 * k + n - j % n) % n; };
  const CarShape::Seams& s = shape.seams();

  std::vector<size_t> edges;
  for (float z : s.doorEdges) edges.push_back(g.Station(z));
  for (size_t e = 0; e < edges.size(); ++e) {
    out.push_back(Across(g, edges[e], sill, belt));
    out.push_back(Across(g, edges[e], mirror(belt), mirror(sill)));
    if (e == 0) continue;
    for (size_t j : {sill, belt}) {
      out.push_back(Along(g, j, edges[e - 1], edges[e]));
      out.push_back(Along(g, mirror(j), edges[e - 1], edges[e]));
    }
  }
  auto lidOutline = [&](float za, float zb) {
    size_t a = g.Station(za), b = g.Station(zb);
    out.push_back(Across(g, a, lid, mirror(lid)));
    out.push_back(Across(g, b, lid, mirror(lid)));
    out.push_back(Along(g, lid, a, b));
    out.push_back(Along(g, mirror(lid), a, b));
  };
  lidOutline(s.bonnetRear, s.bonnetFront);
  if (s.boot) lidOutline(s.bootFront, s.bootRear);
  return out;
}

Mesh PanelLineMesh(const std::vector<PanelLine>& lines, float width, float lift, float fin) {
  Mesh m;
  const float hw = width / 2;
  for (const PanelLine& line : lines) {
    if (line.size() < 2) continue;
    const size_t count = line.size();
    const uint32_t first = static_cast<uint32_t>(m.positions.size());
    float run = 0;
    for (size_t k = 0; k < count; ++k) {
      const PanelLinePoint& p = line[k];
      Vector3 t = line[std::min(k + 1, count - 1)].at - line[k > 0 ? k - 1 : 0].at;
      t = t.normalized();
      Vector3 side = Vector3::Cross(p.normal, t).normalized() * hw;
      Vector3 at = p.at + p.normal * lift;
      // The ends reach half a width further, so lines meeting at a corner close it.
      if (k == 0) at = at - t * hw;
      if (k == count - 1) at = at + t * hw;
      if (k > 0) run += (line[k].at - line[k - 1].at).magnitude();
      for (float s : {-1.f, 1.f}) {
        m.positions.push_back(at + side * s);
        m.normals.push_back(p.normal);
        m.uvs.push_back({run, s < 0 ? 0.f : 1.f});
      }
    }
    for (size_t k = 0; k + 1 < count; ++k) {
      uint32_t a = first + static_cast<uint32_t>(2 * k), b = a + 1, c = a + 3, d = a + 2;
      // Front faces wind clockwise seen from outside.
      Vector3 face =
          Vector3::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
      bool out = Vector3::Dot(face, line[k].normal + line[k + 1].normal) > 0;
      if (!out) std::swap(b, d);
      m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
    }
    // A thin fin along the line, standing out of the surface (both faces), so that a line seen
    // at a grazing angle, where the strip is thinner than a pixel, still shows as the seam's
    // shadow does.
    for (int face = 0; face < 2; ++face) {
      const uint32_t base = static_cast<uint32_t>(m.positions.size());
      for (size_t k = 0; k < count; ++k) {
        const PanelLinePoint& p = line[k];
        Vector3 t = (line[std::min(k + 1, count - 1)].at - line[k > 0 ? k - 1 : 0].at).normalized();
        Vector3 side = Vector3::Cross(p.normal, t).normalized() * (face == 0 ? 1.f : -1.f);
        for (float up : {0.f, fin}) {
          m.positions.push_back(p.at + p.normal * up);
          m.normals.push_back(side);
          m.uvs.push_back({0, 0});
        }
      }
      for (size_t k = 0; k + 1 < count; ++k) {
        uint32_t a = base + static_cast<uint32_t>(2 * k), b = a + 1, c = a + 3, d = a + 2;
        Vector3 f =
            Vector3::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        if (Vector3::Dot(f, m.normals[a]) < 0) std::swap(b, d);
        m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
      }
    }
  }
  m.MarkChanged();
  return m;
}

}  // namespace carcity
