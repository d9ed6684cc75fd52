/*
 * Maintains the arrays of a triangle mesh: empties them, rebuilds smooth normals, measures the
 * extent and checks that they agree. Clear and RecalculateNormals take a new version themselves,
 * while direct edits need MarkChanged. Normals are rebuilt from positions and indices, so both
 * must be final first.
 */
#include "platform/render/mesh.h"

#include <algorithm>

#include "platform/render/resource_version.h"

namespace carcity {

uint64_t Mesh::NextVersion() {
  return NextResourceVersion();
}

void Mesh::Clear() {
  positions.clear();
  normals.clear();
  uvs.clear();
  colors.clear();
  indices.clear();
  MarkChanged();
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), Vector3{});
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // The cross product is twice the triangle's area long, so adding it unnormalised lets larger
    // triangles weigh more.
    Vector3 n = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (auto& n : normals) {
    Vector3 u = n.normalized();
    // A vertex that no triangle uses, or whose faces cancel out, would keep a zero normal; it gets
    // up instead.
    n = u.sqrMagnitude() > 0 ? u : Vector3::up();
  }
  MarkChanged();
}

Bounds Mesh::bounds() const {
  if (positions.empty()) return {};
  Bounds b{positions[0], positions[0]};
  for (const auto& p : positions) {
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
  }
  return b;
}

std::string Mesh::Problem() const {
  size_t n = positions.size();
  if (!normals.empty() && normals.size() != n) return "normals do not match positions";
  if (!uvs.empty() && uvs.size() != n) return "uvs do not match positions";
  if (!colors.empty() && colors.size() != n) return "colors do not match positions";
  if (indices.size() % 3 != 0) return "index count is not a multiple of 3";
  for (uint32_t i : indices)
    if (i >= n) return "index " + std::to_string(i) + " out of range";
  return {};
}

}  // namespace carcity
