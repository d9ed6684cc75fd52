#pragma once
// Inside the physics layer only: exact ray tests against boxes, spheres and capsules. Bullet's
// general convex ray test iterates and loses precision on large shapes (a ray can miss a
// kilometre-long ground box), so primitive shapes are tested here in closed form.
#include "platform/physics/physics_internal.h"

namespace carcity {

// A ray from `from` to `to` (world) against `shape` at `pose`. On a hit, `fraction` (0..1 along
// the ray) and the world `normal`. A ray starting inside the shape does not hit it. Returns
// false also for shapes that are not a box, sphere or capsule (see IsPrimitive).
bool RayPrimitive(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                  const btVector3& to, btScalar& fraction, btVector3& normal);
bool IsPrimitive(const btCollisionShape& shape);

}  // namespace carcity
