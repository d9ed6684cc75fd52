#pragma once
// The physics queries as the game calls them. Directions need not be normalised; a zero
// direction hits nothing. Layer masks are bit masks of layer numbers.
#include <limits>
#include <vector>

#include "platform/math/quaternion.h"
#include "platform/physics/physics_types.h"

namespace carcity {

class World;

struct Physics {
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The nearest hit along the ray within maxDistance.
  static bool Raycast(World& world, Vector3 origin, Vector3 direction, RaycastHit& hit,
                      float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  static bool Raycast(World& world, Vector3 origin, Vector3 direction,
                      float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers);
  // Every hit along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(World& world, Vector3 origin, Vector3 direction,
                                            float maxDistance = kInfinity,
                                            int layerMask = kDefaultRaycastLayers);
  // Anything between start and end.
  static bool Linecast(World& world, Vector3 start, Vector3 end, RaycastHit& hit,
                       int layerMask = kDefaultRaycastLayers);
  static bool Linecast(World& world, Vector3 start, Vector3 end,
                       int layerMask = kDefaultRaycastLayers);
  static bool SphereCast(World& world, Vector3 origin, float radius, Vector3 direction,
                         RaycastHit& hit, float maxDistance = kInfinity,
                         int layerMask = kDefaultRaycastLayers);
  // Colliders touching the box (halfExtents along the rotated axes) or the sphere.
  static std::vector<Collider*> OverlapBox(
      World& world, Vector3 center, Vector3 halfExtents,
      Quaternion orientation = Quaternion::identity(), int layerMask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  static std::vector<Collider*> OverlapSphere(World& world, Vector3 center, float radius,
                                              int layerMask = kAllLayers);

  static Vector3 gravity(World& world);
  static void SetGravity(World& world, Vector3 g);
  // The collision matrix of layers by number (LayerMask::NameToLayer gives numbers from names).
  static void IgnoreLayerCollision(World& world, int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(World& world, int layer1, int layer2);
};

}  // namespace carcity
