#pragma once
// Plain data the physics layer hands to the game: ray hits, contacts and collisions.
#include <vector>

#include "platform/math/vector.h"

namespace carcity {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// Every layer; queries default to all but "Ignore Raycast".
inline constexpr int kAllLayers = ~0;
inline constexpr int kDefaultRaycastLayers = ~(1 << 2);

enum class QueryTriggerInteraction { Ignore, Collide };

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;  // valid until the collider is destroyed
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;  // of the collider's object
  // On a MeshCollider: the triangle that was hit, the hit's barycentric coordinate in it and the
  // texture coordinate interpolated from the mesh's UVs (zero when the mesh has none). Elsewhere
  // triangleIndex is -1.
  int triangleIndex = -1;
  Vector3 barycentricCoordinate;
  Vector2 textureCoord;
};

struct ContactPoint {
  Vector3 point;
  Vector3 normal;  // points from the other collider towards this one
  float separation = 0;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What a component hears in OnCollisionEnter/Stay/Exit: the other side of the contact.
class Collision {
 public:
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other body, if any
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  // Velocity of this side minus the other's at the contact points, taken before the step in which
  // the contact began (so an impact reads at full speed).
  Vector3 relativeVelocity;
  Vector3 impulse;  // total impulse the solver applied on this side during the step
  std::vector<ContactPoint> contacts;
  int contactCount() const { return static_cast<int>(contacts.size()); }
};

}  // namespace carcity
