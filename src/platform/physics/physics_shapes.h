#pragma once
// Inside the physics layer only: Bullet shapes from collider fields and the object's scale.
#include <cstdint>

#include "platform/physics/physics_internal.h"

namespace carcity {

// The shape key of `c` as its fields and its object's scale stand now; with `knownScale` that
// scale is taken as the object's (no Transform has changed since it was read).
ShapeKey KeyOf(const Collider& c, const Vector3* knownScale = nullptr);
// Whether `c`'s fields still give key `k`, its scale taken as k's (KeyOf(c, &k.scale) == k
// without building a key: the query sync asks this of every collider).
inline bool SameShape(const Collider& c, const ShapeKey& k) {
  switch (c.kind()) {
    case ColliderKind::Box: {
      const Vector3& s = static_cast<const BoxCollider&>(c).size;
      return k.kind == static_cast<int>(ColliderKind::Box) && k.a == s.x && k.b == s.y &&
             k.c == s.z && k.d == 0 && k.meshStamp == 0 && !k.convex;
    }
    case ColliderKind::Sphere:
      return k.kind == static_cast<int>(ColliderKind::Sphere) &&
             k.a == static_cast<const SphereCollider&>(c).radius && k.b == 0 && k.c == 0 &&
             k.d == 0 && k.meshStamp == 0 && !k.convex;
    case ColliderKind::Capsule: {
      auto& p = static_cast<const CapsuleCollider&>(c);
      return k.kind == static_cast<int>(ColliderKind::Capsule) && k.a == p.radius &&
             k.b == p.height && k.c == static_cast<float>(p.direction) && k.d == 0 &&
             k.meshStamp == 0 && !k.convex;
    }
    case ColliderKind::Mesh: {
      auto& m = static_cast<const MeshCollider&>(c);
      return k.kind == static_cast<int>(ColliderKind::Mesh) && k.a == 0 && k.b == 0 && k.c == 0 &&
             k.d == 0 && k.convex == m.convex &&
             k.meshStamp == (m.meshStamp_ ^ reinterpret_cast<uintptr_t>(m.sharedMesh.get()));
    }
  }
  return false;
}
// Rebuilds e.shape (and e.mesh) when the key changed; true when it did. A collider that makes no
// usable shape (an empty mesh) is left with a null shape. `scaleKnown`: no Transform changed
// since the key was last taken, so only the collider's fields are looked at.
bool RebuildShape(Collider::Entry& e, bool scaleKnown = false);
// The shape's centre in its object's space (zero for meshes).
inline Vector3 CenterOf(const Collider& c) {
  switch (c.kind()) {
    case ColliderKind::Box:
      return static_cast<const BoxCollider&>(c).center;
    case ColliderKind::Sphere:
      return static_cast<const SphereCollider&>(c).center;
    case ColliderKind::Capsule:
      return static_cast<const CapsuleCollider&>(c).center;
    case ColliderKind::Mesh:
      break;
  }
  return {};
}
// The collider's frame in the world: its object's pose with the shape's centre applied.
btTransform ColliderWorldFrame(const Collider& c);
// Distance from the centre to the nearest face of the shape's bounds (for continuous collision).
float SmallestHalfExtent(const btCollisionShape& s);

}  // namespace carcity
