/*
 * Turns a collider's fields and its object's scale into a Bullet shape, and rebuilds that shape
 * only when its key differs. RebuildShape first tries the cheap field comparison, then takes a
 * full key with KeyOf, and builds from the key and, for meshes, the mesh data. Scale is baked into
 * the shape's dimensions, so ColliderWorldFrame carries only rotation and position.
 */
#include "platform/physics/physics_shapes.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/mesh.h"

namespace carcity {
namespace {

enum Kind { kBox, kSphere, kCapsule, kMesh };
// SameShape (in the header) reads a key's kind as the collider's.
static_assert(kBox == static_cast<int>(ColliderKind::Box) &&
              kSphere == static_cast<int>(ColliderKind::Sphere) &&
              kCapsule == static_cast<int>(ColliderKind::Capsule) &&
              kMesh == static_cast<int>(ColliderKind::Mesh));

// Signs are dropped so that the largest-axis picks and size products in RebuildShape work on
// positive factors.
Vector3 AbsScale(const Collider& c) {
  Vector3 s = c.transform()->lossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// Floor for half extents and radii, so a zero size or scale still gives a shape with some
// thickness.
constexpr float kMinSize = 1e-3f;

}  // namespace

ShapeKey KeyOf(const Collider& c, const Vector3* knownScale) {
  ShapeKey k;
  k.scale = knownScale ? *knownScale : AbsScale(c);
  switch (c.kind()) {
    case ColliderKind::Box: {
      auto& b = static_cast<const BoxCollider&>(c);
      k.kind = kBox;
      k.a = b.size.x;
      k.b = b.size.y;
      k.c = b.size.z;
      break;
    }
    case ColliderKind::Sphere:
      k.kind = kSphere;
      k.a = static_cast<const SphereCollider&>(c).radius;
      break;
    case ColliderKind::Capsule: {
      auto& p = static_cast<const CapsuleCollider&>(c);
      k.kind = kCapsule;
      k.a = p.radius;
      k.b = p.height;
      k.c = static_cast<float>(p.direction);
      break;
    }
    case ColliderKind::Mesh: {
      auto& m = static_cast<const MeshCollider&>(c);
      k.kind = kMesh;
      k.convex = m.convex;
      // The mesh's address is mixed in with the stamp, so assigning a different mesh alters the
      // key even when the stamp stays the same.
      k.meshStamp = m.meshStamp_ ^ reinterpret_cast<uintptr_t>(m.sharedMesh.get());
      break;
    }
  }
  return k;
}

bool RebuildShape(Collider::Entry& e, bool scaleKnown) {
  Collider& c = *e.raw;
  // A null shape never takes this exit or the next one, so a mesh that could not be built is tried
  // again on each call.
  if (scaleKnown && e.shape && SameShape(c, e.key)) return false;
  ShapeKey k = KeyOf(c, scaleKnown && e.shape ? &e.key.scale : nullptr);
  if (e.shape && k == e.key) return false;
  e.key = k;
  // The shape goes first: a triangle mesh shape points into the arrays e.mesh owns.
  e.shape.reset();
  e.mesh.reset();
  Vector3 s = k.scale;
  switch (k.kind) {
    case kBox: {
      btVector3 half(std::max(std::fabs(k.a * s.x) * 0.5f, kMinSize),
                     std::max(std::fabs(k.b * s.y) * 0.5f, kMinSize),
                     std::max(std::fabs(k.c * s.z) * 0.5f, kMinSize));
      auto box = std::make_unique<btBoxShape>(half);
      btScalar smallest = std::min({half.x(), half.y(), half.z()});
      // Bullet's margin lies inside the box's extents, so a thin box needs a smaller one: a half
      // thickness of 0.02 gets 0.01.
      box->setMargin(std::min<btScalar>(0.04, smallest * 0.5));
      e.shape = std::move(box);
      break;
    }
    case kSphere: {
      // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 2, 1) gives
      // 1.
      float r = std::max(std::fabs(k.a) * std::max({s.x, s.y, s.z}), kMinSize);
      e.shape = std::make_unique<btSphereShape>(r);
      break;
    }
    case kCapsule: {
      int dir = std::clamp(static_cast<int>(k.c), 0, 2);
      float axisScale = dir == 0 ? s.x : dir == 1 ? s.y : s.z;
      float radialScale = dir == 0   ? std::max(s.y, s.z)
                          : dir == 1 ? std::max(s.x, s.z)
                                     : std::max(s.x, s.y);
      float r = std::max(std::fabs(k.a) * radialScale, kMinSize);
      // The collider's height includes both caps while Bullet wants only the straight part: height
      // 2 with radius 0.5 gives 1. A height under two radii gives 0, which leaves a sphere.
      float cyl = std::max(std::fabs(k.b) * axisScale - 2 * r, 0.f);
      if (dir == 0)
        e.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
      else if (dir == 1)
        e.shape = std::make_unique<btCapsuleShape>(r, cyl);
      else
        e.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
      break;
    }
    case kMesh: {
      auto& mc = static_cast<MeshCollider&>(c);
      const Mesh* mesh = mc.sharedMesh.get();
      if (!mesh || mesh->triangleCount() == 0 || !mesh->Problem().empty()) break;
      if (mc.convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update, which is done once after the last point.
        for (const Vector3& p : mesh->positions)
          hull->addPoint(btVector3(p.x * s.x, p.y * s.y, p.z * s.z), false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        e.shape = std::move(hull);
      } else {
        auto md = std::make_unique<MeshData>();
        md->vertices.reserve(mesh->positions.size() * 3);
        for (const Vector3& p : mesh->positions) {
          md->vertices.push_back(p.x * s.x);
          md->vertices.push_back(p.y * s.y);
          md->vertices.push_back(p.z * s.z);
        }
        md->indices.assign(mesh->indices.begin(), mesh->indices.end());
        // Bullet keeps raw pointers to these buffers and does not copy them, so both vectors must
        // be full before this and must not be resized while the shape lives.
        md->array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(md->indices.size() / 3), md->indices.data(), 3 * sizeof(int),
            static_cast<int>(mesh->positions.size()), md->vertices.data(), 3 * sizeof(btScalar));
        e.shape = std::make_unique<btBvhTriangleMeshShape>(md->array.get(), true, true);
        // Moving the owner leaves the heap data where it is, so the shape's pointers stay valid.
        e.mesh = std::move(md);
      }
      break;
    }
    default:
      break;
  }
  return true;
}

btTransform ColliderWorldFrame(const Collider& c) {
  Transform* t = c.transform();
  return btTransform(Bt(t->rotation()), Bt(t->TransformPoint(CenterOf(c))));
}

float SmallestHalfExtent(const btCollisionShape& s) {
  btVector3 mn, mx;
  s.getAabb(btTransform::getIdentity(), mn, mx);
  // The identity pose keeps the bounds aligned with the shape's own axes, so turning the object
  // does not change the result. Half extents of 1, 0.5 and 2 give 0.5. A collider left without a
  // shape must be skipped before calling this.
  btVector3 half = (mx - mn) * 0.5;
  return static_cast<float>(std::min({half.x(), half.y(), half.z()}));
}

}  // namespace carcity
