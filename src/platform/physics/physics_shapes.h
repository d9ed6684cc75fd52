#pragma once
// Inside the physics layer only: Bullet shapes from collider fields and the object's scale.
#include "platform/physics/physics_internal.h"

namespace carcity {

// The shape key of `c` as its fields and its object's scale stand now.
ShapeKey KeyOf(const Collider& c);
// Rebuilds e.shape (and e.mesh) when the key changed; true when it did. A collider that makes no
// usable shape (an empty mesh) is left with a null shape.
bool RebuildShape(Collider::Entry& e);
// The collider's frame in the world: its object's pose with the shape's centre applied.
btTransform ColliderWorldFrame(const Collider& c);
// Distance from the centre to the nearest face of the shape's bounds (for continuous collision).
float SmallestHalfExtent(const btCollisionShape& s);

}  // namespace carcity
