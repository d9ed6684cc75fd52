#pragma once
// Inside the physics layer only: Bullet shapes from collider fields and the object's scale.
#include "platform/physics/physics_internal.h"

namespace carcity {

// The shape key of `c` as its fields and its object's scale stand now; with `knownScale` that
// scale is taken as the object's (no Transform has changed since it was read).
ShapeKey KeyOf(const Collider& c, const Vector3* knownScale = nullptr);
// Whether `c`'s fields still give key `k`, its scale taken as k's (KeyOf(c, &k.scale) == k
// without building a key: the query sync asks this of every collider).
bool SameShape(const Collider& c, const ShapeKey& k);
// Rebuilds e.shape (and e.mesh) when the key changed; true when it did. A collider that makes no
// usable shape (an empty mesh) is left with a null shape. `scaleKnown`: no Transform changed
// since the key was last taken, so only the collider's fields are looked at.
bool RebuildShape(Collider::Entry& e, bool scaleKnown = false);
// The shape's centre in its object's space (zero for meshes).
Vector3 CenterOf(const Collider& c);
// The collider's frame in the world: its object's pose with the shape's centre applied.
btTransform ColliderWorldFrame(const Collider& c);
// Distance from the centre to the nearest face of the shape's bounds (for continuous collision).
float SmallestHalfExtent(const btCollisionShape& s);

}  // namespace carcity
