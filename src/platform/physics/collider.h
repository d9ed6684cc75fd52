#pragma once
// Colliders: shapes on scene objects. A collider follows its object's Transform (position,
// rotation and scale) and belongs to the nearest Rigidbody on the object or a parent; without
// one it is static. Disabling or destroying it (or its object) takes it out of the physics world.
#include <cstdint>
#include <memory>

#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace carcity {

struct Mesh;
class Rigidbody;
class PhysicsWorld;

// Which shape a collider is, without a cast (the physics sync asks for every collider often).
enum class ColliderKind : uint8_t { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
  CARCITY_COMPONENT_NO_METHODS(Collider)
  CARCITY_FIELD_TABLE(Collider)

 public:
  ~Collider() override;

  bool isTrigger = false;  // reports enter/stay/exit instead of pushing back
  float friction = 0.6f;
  float bounciness = 0.f;

  // The body this collider moves with (nearest Rigidbody on this object or a parent), or null.
  Rigidbody* attachedRigidbody() const;
  ColliderKind kind() const { return kind_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Internal: the physics world's record of this collider.
  struct Entry;
  Entry* entry_ = nullptr;
  PhysicsWorld* physics_ = nullptr;

 protected:
  explicit Collider(ColliderKind kind) : kind_(kind) {}

 private:
  ColliderKind kind_;
  // attachedRigidbody as of the World's structure generation `attachedGen_`.
  mutable Rigidbody* attached_ = nullptr;
  mutable uint64_t attachedGen_ = 0;
};

class BoxCollider : public Collider {
  CARCITY_COMPONENT_NO_METHODS(BoxCollider)
  CARCITY_FIELD_TABLE(BoxCollider)

 public:
  BoxCollider() : Collider(ColliderKind::Box) {}
  Vector3 center;
  Vector3 size{1, 1, 1};
};

class SphereCollider : public Collider {
  CARCITY_COMPONENT_NO_METHODS(SphereCollider)
  CARCITY_FIELD_TABLE(SphereCollider)

 public:
  SphereCollider() : Collider(ColliderKind::Sphere) {}
  Vector3 center;
  float radius = 0.5f;  // scaled by the largest axis of the object's scale
};

class CapsuleCollider : public Collider {
  CARCITY_COMPONENT_NO_METHODS(CapsuleCollider)
  CARCITY_FIELD_TABLE(CapsuleCollider)

 public:
  CapsuleCollider() : Collider(ColliderKind::Capsule) {}
  Vector3 center;
  float radius = 0.5f;
  float height = 2.f;  // end to end, caps included
  int direction = 1;   // 0 = x, 1 = y, 2 = z
};

// A triangle mesh. Static (no Rigidbody, or non-convex under a kinematic one) it collides as its
// triangles and ray hits carry the triangle, barycentric and texture coordinates; `convex` makes it
// the convex hull of its vertices, which a moving body needs.
class MeshCollider : public Collider {
  CARCITY_COMPONENT_NO_METHODS(MeshCollider)
  CARCITY_FIELD_TABLE(MeshCollider)

 public:
  MeshCollider() : Collider(ColliderKind::Mesh) {}
  std::shared_ptr<Mesh> sharedMesh;
  bool convex = false;
  // Call after editing the mesh's arrays so the collider rebuilds its shape.
  void MeshChanged();
  uint64_t meshStamp_ = 0;
};

}  // namespace carcity
