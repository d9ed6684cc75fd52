/*
 * Turns a track layout into coloured meshes, one slice per call of TrackBuilder::Step. The first
 * slice samples the closed centre line; road, kerbs, barriers and buildings are then laid out from
 * its points and sideways vectors, so that slice has to come first. The last slice merges the
 * finished parts into one drivable surface and one set of walls, so it has to stay last. Finish
 * runs whatever slices are left, which gives the same result whether a loading screen has stepped
 * the builder or not. A part without vertices is stored as a null pointer, which users of the
 * geometry test for.
 */
#include "content/track_geometry.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/math/mathf.h"
#include "platform/render/mesh_builders.h"

namespace carcity::tracks {

namespace {

// Layout points are flat pairs: their y is the world's z.
Vector3 Ground(Vector2 p) {
  return {p.x, 0, p.y};
}

// Catmull-Rom through p1..p2 with neighbours p0 and p3.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  float t2 = t * t, t3 = t2 * t;
  // Gives p1 at t = 0 and p2 at t = 1, so neighbouring pieces of the loop meet exactly; p0 and p3
  // only shape the bend between them.
  return (p1 * 2.f + (p2 - p0) * t + (p0 * 2.f - p1 * 5.f + p2 * 4.f - p3) * t2 +
          (p1 * 3.f - p0 - p2 * 3.f + p3) * t3) *
         0.5f;
}

// Each quad gets four vertices of its own, so neighbours can differ in colour with a sharp edge.
// The normals are set straight up whatever the corners are, so the caller must pass left and right
// as seen along the strip for the face to point up too.
void AddQuad(Mesh& m, Vector3 l0, Vector3 r0, Vector3 l1, Vector3 r1, Color c, float v0, float v1) {
  uint32_t base = static_cast<uint32_t>(m.positions.size());
  for (Vector3 p : {l0, r0, l1, r1}) {
    m.positions.push_back(p);
    m.normals.push_back(Vector3::up());
    m.colors.push_back(c);
  }
  m.uvs.push_back({0, v0});
  m.uvs.push_back({1, v0});
  m.uvs.push_back({0, v1});
  m.uvs.push_back({1, v1});
  for (uint32_t k : {0u, 2u, 1u, 1u, 2u, 3u}) m.indices.push_back(base + k);
}

// A wall piece from a to b (on the ground), `height` tall and `thickness` wide.
void AddWall(Mesh& m, Vector3 a, Vector3 b, float height, float thickness, Color c) {
  Vector3 d = b - a;
  float len = d.magnitude();
  // Such a short piece has no usable direction, and the division by len below could be a division
  // by zero.
  if (len < 0.01f) return;
  Mesh box = meshes::Box({thickness, height, len});
  meshes::Tint(box, c);
  // The box is centred on its origin, so it is raised by half its height to stand on the ground.
  Vector3 mid = (a + b) * 0.5f + Vector3{0, height / 2, 0};
  meshes::Append(
      m, box,
      Matrix4x4::TRS(mid, Quaternion::LookRotation(d / len, Vector3::up()), Vector3::one()));
}

// Takes the mesh over and shares it. An empty one becomes null, so callers can test the pointer
// instead of counting vertices.
std::shared_ptr<Mesh> Finished(Mesh m) {
  if (m.positions.empty()) return nullptr;
  m.MarkChanged();
  return std::make_shared<Mesh>(std::move(m));
}

}  // namespace

CentreLine SampleLoop(const std::vector<Vector2>& control, float spacing) {
  CentreLine line;
  size_t n = control.size();
  // Fewer than three control points enclose no loop; the result is then an empty line.
  if (n < 3) return line;
  // The lower limit keeps a zero or negative spacing out of the division below.
  spacing = std::max(0.1f, spacing);
  // Wraps the index at both ends. The remainder of a negative number is negative in C++, hence the
  // added n: with 13 points, -1 becomes -1 + 13 = 12, the last point.
  auto P = [&](long i) {
    return Ground(control[static_cast<size_t>((i % static_cast<long>(n) + static_cast<long>(n)) %
                                              static_cast<long>(n))]);
  };
  for (long i = 0; i < static_cast<long>(n); ++i) {
    Vector3 p0 = P(i - 1), p1 = P(i), p2 = P(i + 1), p3 = P(i + 2);
    // Length estimate from a fine pass, then even steps in the parameter.
    float len = 0;
    Vector3 prev = p1;
    for (int k = 1; k <= 16; ++k) {
      Vector3 q = CatmullRom(p0, p1, p2, p3, k / 16.f);
      len += (q - prev).magnitude();
      prev = q;
    }
    // A piece about 121 m long at a spacing of 1 gets 121 steps. They are even in t, not in
    // distance, so the real gaps vary a little around the spacing.
    int steps = std::max(2, static_cast<int>(std::round(len / spacing)));
    // Stops short of t = 1, because that point is the first one of the next piece and would
    // otherwise appear twice.
    for (int k = 0; k < steps; ++k) {
      float t = static_cast<float>(k) / static_cast<float>(steps);
      line.points.push_back(CatmullRom(p0, p1, p2, p3, t));
    }
  }
  size_t m = line.points.size();
  line.tangents.resize(m);
  for (size_t i = 0; i < m; ++i) {
    // The direction at a sample runs from its predecessor to its successor, both wrapped around,
    // so the join of the loop is as smooth as the rest.
    Vector3 d = line.points[(i + 1) % m] - line.points[(i + m - 1) % m];
    d.y = 0;
    line.tangents[i] = d.normalized();
    // The last sample adds the stretch back to the first, so length covers the whole closed loop.
    line.length += (line.points[(i + 1) % m] - line.points[i]).magnitude();
  }
  return line;
}

size_t TrackGeometry::triangleCount() const {
  size_t n = 0;
  // The merged surface and walls are left out, since they repeat the triangles of these five
  // parts.
  for (auto* m : {&ground, &road, &kerbs, &barriers, &buildings})
    if (*m) n += (*m)->triangleCount();
  return n;
}

TrackBuilder::TrackBuilder(TrackLayout layout)
    : layout_(std::move(layout)), g_(std::make_shared<TrackGeometry>()) {}

float TrackBuilder::Step() {
  // Further calls after the end do nothing and go on reporting 1.
  if (done()) return 1;
  const TrackLayout& L = layout_;
  TrackGeometry& g = *g_;
  const CentreLine& line = g.line;
  const float half = L.roadWidth / 2;
  switch (step_) {
    case 0:
      g.line = SampleLoop(L.centre, L.sampleSpacing);
      break;
    case 1: {
      Mesh m = meshes::Plane(L.groundSize, L.groundSize, L.groundSubdivisions);
      meshes::Tint(m, L.ground);
      if (L.padSize > 0) {
        Mesh pad = meshes::Plane(L.padSize, L.padSize, 40);
        // The pad takes exactly the road's colour, and DrawTrackPicture relies on that to tell its
        // triangles from the rest of the ground mesh.
        meshes::Tint(pad, L.road);
        meshes::Append(m, pad,
                       Matrix4x4::TRS({0, 0.01f, 0}, Quaternion::identity(), Vector3::one()));
      }
      // Keeps the layers apart so that they don't flicker through each other: the ground ends at
      // -0.03, the pad at -0.02, the road lies at 0 and the kerbs at 0.03.
      for (Vector3& p : m.positions) p.y -= 0.03f;
      g.ground = Finished(std::move(m));
      break;
    }
    case 2: {
      Mesh m;
      size_t n = line.points.size();
      int across = std::max(1, L.roadAcross);
      float dist = 0;
      for (size_t i = 0; i < n; ++i) {
        if (i > 0) dist += (line.points[i] - line.points[i - 1]).magnitude();
        Vector3 right = line.Right(i);
        for (int j = 0; j <= across; ++j) {
          // Runs from the left edge to the right: for a road 12 wide with 8 quads across, j = 0
          // gives -6, j = 2 gives -3 and j = 8 gives 6.
          float s = -half + L.roadWidth * static_cast<float>(j) / static_cast<float>(across);
          m.positions.push_back(line.points[i] + right * s);
          m.normals.push_back(Vector3::up());
          // Both directions are measured in road widths, so the texture is not stretched: on a
          // road 13 wide, v reaches 2 after 26 m.
          m.uvs.push_back({static_cast<float>(j) / static_cast<float>(across), dist / L.roadWidth});
          m.colors.push_back(L.road);
        }
      }
      uint32_t row = static_cast<uint32_t>(across + 1);
      for (size_t i = 0; i < n; ++i) {
        // The last row connects to the first through the remainder, which closes the loop. With 9
        // vertices per row, the quad at i = 1, j = 0 uses 9 and 10 and, from the next row, 18 and
        // 19.
        uint32_t a = static_cast<uint32_t>(i) * row, b = static_cast<uint32_t>((i + 1) % n) * row;
        for (uint32_t j = 0; j < static_cast<uint32_t>(across); ++j) {
          uint32_t l0 = a + j, r0 = a + j + 1, l1 = b + j, r1 = b + j + 1;
          for (uint32_t k : {l0, l1, r0, r0, l1, r1}) m.indices.push_back(k);
        }
      }
      g.road = Finished(std::move(m));
      break;
    }
    case 3: {
      if (!L.kerbs) break;
      Mesh m;
      size_t n = line.points.size();
      const float w = 1.2f, y = 0.03f;
      for (size_t i = 0; i < n; ++i) {
        size_t k = (i + 1) % n;
        // The colour changes every three samples: 0 to 2 are red, 3 to 5 white.
        Color c = (i / 3) % 2 == 0 ? Color{0.85f, 0.1f, 0.1f, 1} : Color{0.95f, 0.95f, 0.95f, 1};
        for (float side : {-1.f, 1.f}) {
          Vector3 ri = line.Right(i) * side, rk = line.Right(k) * side;
          Vector3 in0 = line.points[i] + ri * half + Vector3{0, y, 0},
                  out0 = line.points[i] + ri * (half + w) + Vector3{0, y, 0};
          Vector3 in1 = line.points[k] + rk * half + Vector3{0, y, 0},
                  out1 = line.points[k] + rk * (half + w) + Vector3{0, y, 0};
          // Left to right seen from the driver, so the face points up on both sides.
          if (side > 0)
            AddQuad(m, in0, out0, in1, out1, c, 0, 1);
          else
            AddQuad(m, out0, in0, out1, in1, c, 0, 1);
        }
      }
      g.kerbs = Finished(std::move(m));
      break;
    }
    case 4: {
      Mesh m;
      size_t n = line.points.size();
      if (L.barriers) {
        const size_t step = 3;
        for (size_t i = 0; i < n; i += step) {
          // The last piece is cut short at the start of the loop: with n = 100 and i = 99,
          // min(102, 100) % 100 gives 0.
          size_t k = std::min(i + step, n) % n;
          Color c = (i / step) % 2 == 0 ? L.barrier : Color{0.8f, 0.15f, 0.12f, 1};
          for (float side : {-1.f, 1.f}) {
            float off = half + L.barrierGap;
            AddWall(m, line.points[i] + line.Right(i) * (side * off),
                    line.points[k] + line.Right(k) * (side * off), 1.0f, 0.5f, c);
          }
        }
      }
      if (L.padSize > 0) {
        // The fence stands 2 m outside the pad's edge; a pad of 220 gives h = 112.
        float h = L.padSize / 2 + 2;
        Vector3 corners[4] = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
        for (int c = 0; c < 4; ++c)
          AddWall(m, corners[c], corners[(c + 1) % 4], 1.2f, 0.8f, L.barrier);
      }
      g.barriers = Finished(std::move(m));
      break;
    }
    case 5: {
      if (!L.buildings) break;
      Mesh m;
      // The fixed seed puts the same buildings in the same places on every build. The order and
      // number of draws below matter as well: one more draw changes all the buildings after it.
      std::mt19937 rng(1234);
      std::uniform_real_distribution<float> u(0, 1);
      size_t n = line.points.size();
      const Color palette[] = {{0.62f, 0.58f, 0.52f, 1}, {0.45f, 0.5f, 0.58f, 1},
                               {0.7f, 0.66f, 0.6f, 1},   {0.5f, 0.36f, 0.3f, 1},
                               {0.38f, 0.42f, 0.46f, 1}, {0.78f, 0.74f, 0.64f, 1}};
      // Checks the whole loop, not just the nearby samples, because another stretch of road may
      // pass behind the building plot. The block is treated as a circle, which holds for any
      // rotation.
      auto clearOfRoad = [&](Vector3 c, float radius) {
        for (const Vector3& p : line.points)
          if ((Vector3{p.x - c.x, 0, p.z - c.z}).magnitude() < half + 3 + radius) return false;
        return true;
      };
      for (size_t i = 0; i < n; i += 18) {
        for (float side : {-1.f, 1.f}) {
          float wdt = 10 + 10 * u(rng), dep = 10 + 8 * u(rng), hgt = 8 + 30 * u(rng);
          Vector3 c =
              line.points[i] + line.Right(i) * (side * (half + L.buildingSetback + dep / 2));
          if (!clearOfRoad(c, std::sqrt(wdt * wdt + dep * dep) / 2)) continue;
          Mesh box = meshes::Box({wdt, hgt, dep});
          // The factor just below 6 keeps the index within the six colours: a draw of 0.5 gives 2,
          // and even a draw of 1 gives 5.
          Color col = palette[static_cast<size_t>(u(rng) * 5.99f)];
          meshes::Tint(box, col);
          // Darker top floors read as windows from the road.
          for (size_t v = 0; v < box.positions.size(); ++v)
            if (box.positions[v].y > 0) box.colors[v] = col * 0.8f + Color{0, 0, 0, 0.2f};
          Quaternion rot = Quaternion::LookRotation(line.tangents[i], Vector3::up());
          meshes::Append(m, box, Matrix4x4::TRS(c + Vector3{0, hgt / 2, 0}, rot, Vector3::one()));
        }
      }
      g.buildings = Finished(std::move(m));
      break;
    }
    case 6: {
      // Surface and walls stay separate because BuildTrack gives them colliders on different
      // layers.
      Mesh surface, walls;
      for (auto* part : {&g.ground, &g.road, &g.kerbs})
        if (*part) meshes::Append(surface, **part, Matrix4x4::identity());
      for (auto* part : {&g.barriers, &g.buildings})
        if (*part) meshes::Append(walls, **part, Matrix4x4::identity());
      g.surface = Finished(std::move(surface));
      g.walls = Finished(std::move(walls));
      break;
    }
  }
  ++step_;
  // Progress counts slices, not time: after the third it is 3/7, about 0.43.
  return static_cast<float>(step_) / kSteps;
}

std::shared_ptr<TrackGeometry> TrackBuilder::Finish() {
  while (!done()) Step();
  return g_;
}

std::shared_ptr<TrackGeometry> BuildTrackGeometry(const TrackLayout& layout) {
  return TrackBuilder(layout).Finish();
}

}  // namespace carcity::tracks
