#pragma once
// Triangle meshes as plain arrays. Front faces wind clockwise as seen from outside (the left-handed
// convention), so cross(b - a, c - a) points out of the surface.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vector.h"

namespace carcity {

struct Bounds {
  Vector3 min, max;
  Vector3 center() const { return (min + max) * 0.5f; }
  Vector3 size() const { return max - min; }
};

struct Mesh {
  std::vector<Vector3> positions, normals;
  std::vector<Vector2> uvs;
  std::vector<Color> colors;      // optional per-vertex tint; empty means white
  std::vector<uint32_t> indices;  // three per triangle

  // Call after editing the arrays so renderers upload them again.
  void MarkChanged() { version_ = NextVersion(); }
  uint64_t version() const { return version_; }

  size_t vertexCount() const { return positions.size(); }
  size_t triangleCount() const { return indices.size() / 3; }
  void Clear();
  // Smooth normals from the triangles (area weighted); marks the mesh changed.
  void RecalculateNormals();
  Bounds bounds() const;
  // Empty when the arrays agree (normals, uvs and colors empty or one per position, indices in
  // range and a multiple of three); otherwise what is wrong, for a log line.
  std::string Problem() const;

 private:
  static uint64_t NextVersion();
  uint64_t version_ = NextVersion();
};

}  // namespace carcity
