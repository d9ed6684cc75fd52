// Ray casts, sphere casts and overlap tests against the colliders in the physics world.
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_impl.h"
#include "platform/physics/physics_raycast.h"
#include "platform/physics/physics_shapes.h"
#include "platform/render/mesh.h"

namespace carcity {
namespace {

// Rays longer than this are cut (Bullet needs an end point).
constexpr float kFarthest = 100000.f;

// Null for an object without a user pointer, such as the probes of the overlap queries; the
// callbacks skip an object whose info is null.
ObjectInfo* InfoOf(const btCollisionObject* o) {
  return o ? static_cast<ObjectInfo*>(o->getUserPointer()) : nullptr;
}

// The filter shared by the ray, sweep and overlap callbacks. It takes a null entry and answers
// false, so a ColliderOf result can go straight in. Triggers drop out only for Ignore; other
// values keep them. `ignore` is compared with the body found when the collider was last bound.
bool Passes(const Collider::Entry* e, int layerMask, QueryTriggerInteraction triggers,
            const Rigidbody* ignore) {
  if (!e || !e->raw) return false;
  const Collider* c = e->raw;
  if (c->destroyed_) return false;
  if (c->isTrigger && triggers == QueryTriggerInteraction::Ignore) return false;
  if (ignore && e->owner == ignore) return false;
  // Clamped so the shift stays within the mask's 32 bits: layer 40 is tested as 31, layer -3 as 0.
  int layer = std::clamp(c->gameObject()->layer, 0, 31);
  return ((layerMask >> layer) & 1) != 0;
}

// Fills triangle, barycentric and texture coordinates of a hit on a triangle mesh.
void MeshDetails(const Collider::Entry& e, int triangle, RaycastHit& hit) {
  // `hit.point` must already be set, because the coordinates are worked out from it. Both callers
  // set it before the call.
  auto* mc =
      e.raw->kind() == ColliderKind::Mesh ? static_cast<const MeshCollider*>(e.raw) : nullptr;
  // Only a non-convex mesh with an object of its own goes on: the triangle list is kept for that
  // kind, and the pose below is read from that object. A negative triangle means Bullet named
  // none.
  if (!mc || mc->convex || !e.mesh || !e.object || triangle < 0) return;
  const MeshData& md = *e.mesh;
  // Triangle 4 uses indices 12 to 14, so the list must hold at least 15 entries.
  if (static_cast<size_t>(triangle) * 3 + 2 >= md.indices.size()) return;
  hit.triangleIndex = triangle;
  const btTransform& pose = e.object->getWorldTransform();
  int i0 = md.indices[triangle * 3], i1 = md.indices[triangle * 3 + 1],
      i2 = md.indices[triangle * 3 + 2];
  auto vtx = [&](int i) {
    // Three scalars per vertex, brought into the world because the hit point is a world position.
    return Cc(pose * btVector3(md.vertices[i * 3], md.vertices[i * 3 + 1], md.vertices[i * 3 + 2]));
  };
  Vector3 a = vtx(i0), b = vtx(i1), c = vtx(i2);
  // Solves point = a + v * (b - a) + w * (c - a) by dot products. With a (0,0,0), b (2,0,0), c
  // (0,2,0) and the point (0.5,1,0): d00 = d11 = 4, d01 = 0, d20 = 1, d21 = 2, den = 16, so v =
  // 0.25, w = 0.5 and u = 0.25.
  Vector3 v0 = b - a, v1 = c - a, v2 = hit.point - a;
  float d00 = Vector3::Dot(v0, v0), d01 = Vector3::Dot(v0, v1), d11 = Vector3::Dot(v1, v1);
  float d20 = Vector3::Dot(v2, v0), d21 = Vector3::Dot(v2, v1);
  float den = d00 * d11 - d01 * d01;
  // A triangle with next to no area would divide by zero. The hit keeps its triangle index but
  // gets no barycentric or texture coordinates.
  if (std::fabs(den) < 1e-20f) return;
  float v = (d11 * d20 - d01 * d21) / den;
  float w = (d00 * d21 - d01 * d20) / den;
  float u = 1 - v - w;
  hit.barycentricCoordinate = {u, v, w};
  const Mesh* mesh = mc->sharedMesh.get();
  // The indices come from the data the shape was built with, while the texture coordinates are
  // read from the shared mesh as it is now, so the range is checked before indexing.
  if (mesh && mesh->uvs.size() == mesh->positions.size() &&
      static_cast<size_t>(std::max({i0, i1, i2})) < mesh->uvs.size())
    hit.textureCoord = mesh->uvs[i0] * u + mesh->uvs[i1] * v + mesh->uvs[i2] * w;
}

// The transform is that of the collider's own object, which need not be the object of the body it
// is attached to.
void Fill(RaycastHit& hit, Collider::Entry* e) {
  hit.collider = e->raw;
  hit.rigidbody = e->owner;
  hit.transform = e->raw->transform();
}

// Hits reach Offer by two routes. needsCollision tests bodies and primitives itself and then
// returns false; other shapes with an object of their own go on to Bullet and come back through
// addSingleResult. Ray sets the fields before the cast.
struct RayCallback : btCollisionWorld::RayResultCallback {
  const PhysicsWorld::Impl* impl;
  btVector3 from, to;
  int layerMask;
  QueryTriggerInteraction triggers;
  const Rigidbody* ignore;
  bool all;
  std::vector<RaycastHit> hits;

  // A hit at `fraction` on collider `e`; false when it does not count (filtered or farther).
  bool Offer(Collider::Entry* e, btScalar fraction, const btVector3& normalWorld, int triangle,
             bool ownObject) {
    if (!Passes(e, layerMask, triggers, ignore)) return false;
    // The closest fraction starts at 1, so in nearest mode a surface exactly at the end point does
    // not count. With `all` it is never lowered, so nearer hits do not hide farther ones.
    if (!all && fraction >= m_closestHitFraction) return false;
    RaycastHit hit;
    float f = static_cast<float>(fraction);
    hit.point = Cc(from.lerp(to, f));
    hit.normal = Cc(normalWorld).normalized();
    hit.distance = static_cast<float>((to - from).length()) * f;
    Fill(hit, e);
    // A child of a compound has no object to take a pose from, so its hits carry no triangle
    // details.
    if (ownObject) MeshDetails(*e, triangle, hit);
    if (all) {
      hits.push_back(hit);
    } else {
      // Hits offered at 0.6, 0.3 and 0.5 leave only the one at 0.3: the second replaces the first
      // and the third is refused above.
      hits.assign(1, hit);
      m_closestHitFraction = fraction;
    }
    return true;
  }

  // Boxes, spheres and capsules are tested here exactly (and kept from Bullet's iterative test);
  // meshes go on to Bullet.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    ObjectInfo* info = InfoOf(o);
    if (!info) return false;
    if (ignore && info->body && info->body->raw == ignore) return false;
    if (ignore && info->collider && info->collider->owner == ignore) return false;
    // Bullet declares this method const, but hits found here have to be recorded.
    auto* self = const_cast<RayCallback*>(this);
    btScalar f;
    btVector3 n;
    if (info->body) {
      btCompoundShape* comp = info->body->compound.get();
      if (!comp) return false;
      const btTransform& world = o->getWorldTransform();
      // A body is tested child by child, so a hit is known to belong to one collider and is
      // filtered by that collider's layer and trigger flag. Entries without a valid place in the
      // compound are passed over.
      for (Collider::Entry* c : info->body->children) {
        if (c->childIndex < 0 || !c->shape || c->childIndex >= comp->getNumChildShapes()) continue;
        btTransform pose = world * comp->getChildTransform(c->childIndex);
        if (IsPrimitive(*c->shape)) {
          if (RayPrimitive(*c->shape, pose, from, to, f, n)) self->Offer(c, f, n, -1, false);
          continue;
        }
        // `sub` keeps a closest fraction of its own and yields the nearest hit on this child
        // alone; Offer then weighs it against the other hits. The two transforms only carry the
        // ray's end points, so their rotation is identity.
        btCollisionWorld::ClosestRayResultCallback sub(from, to);
        sub.m_flags = m_flags;
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), o,
                                        c->shape.get(), pose, sub);
        if (sub.hasHit()) self->Offer(c, sub.m_closestHitFraction, sub.m_hitNormalWorld, -1, false);
      }
      // Returning false keeps Bullet from testing the compound again, which would report its
      // children twice.
      return false;
    }
    if (info->collider && info->collider->shape && IsPrimitive(*info->collider->shape)) {
      if (RayPrimitive(*info->collider->shape, o->getWorldTransform(), from, to, f, n))
        self->Offer(info->collider, f, n, -1, true);
      return false;
    }
    return true;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    int triangle = -1;
    // Bullet marks a compound child with shape part -1 and then puts the child's index in the
    // triangle field, so only other parts name a triangle.
    if (r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart != -1)
      triangle = r.m_localShapeInfo->m_triangleIndex;
    Collider::Entry* e = impl->ColliderOf(r.m_collisionObject, -1);
    btVector3 n = normalInWorld
                      ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // A refused hit leaves the closest fraction as it was, so the ray goes on past a filtered
    // collider to what lies behind it.
    if (Offer(e, r.m_hitFraction, n, triangle, true)) m_collisionObject = r.m_collisionObject;
    return m_closestHitFraction;
  }
};

// Unlike the ray, the sweep leaves bodies to Bullet, so the child that was hit is recovered from
// the shape info. Filtering waits until then, since the children of one body may differ in layer
// or trigger flag.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  const PhysicsWorld::Impl* impl;
  btVector3 from, to;
  int layerMask;
  QueryTriggerInteraction triggers;
  bool found = false;
  RaycastHit hit;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return InfoOf(static_cast<btCollisionObject*>(proxy->m_clientObject)) != nullptr;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    int child = -1, triangle = -1;
    if (r.m_localShapeInfo) {
      if (r.m_localShapeInfo->m_shapePart == -1)
        child = r.m_localShapeInfo->m_triangleIndex;
      else
        triangle = r.m_localShapeInfo->m_triangleIndex;
    }
    Collider::Entry* e = impl->ColliderOf(r.m_hitCollisionObject, child);
    // Returning the unchanged fraction lets the sweep continue through a collider the query does
    // not take.
    if (!Passes(e, layerMask, triggers, nullptr)) return m_closestHitFraction;
    // The `found` test lets the first hit in even at fraction 1, the very end of the path. After
    // that only a nearer hit replaces it.
    if (r.m_hitFraction >= m_closestHitFraction && found) return m_closestHitFraction;
    found = true;
    m_closestHitFraction = r.m_hitFraction;
    float f = static_cast<float>(r.m_hitFraction);
    // Starts afresh, so triangle details of a farther hit do not linger on the nearer one.
    hit = RaycastHit{};
    hit.point = Cc(r.m_hitPointLocal);
    Vector3 n = Cc(normalInWorld ? r.m_hitNormalLocal
                                 : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                       r.m_hitNormalLocal);
    hit.normal = n.normalized();
    // How far the sphere's centre travels before touching, not the distance to the contact point:
    // a path of 8 hit at fraction 0.5 gives 4.
    hit.distance = static_cast<float>((to - from).length()) * f;
    Fill(hit, e);
    if (InfoOf(r.m_hitCollisionObject)->collider) MeshDetails(*e, triangle, hit);
    return r.m_hitFraction;
  }
};

// Bullet may report many contact points for one collider; the set keeps it once. Ordering by id
// first makes the result order independent of memory addresses.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  const PhysicsWorld::Impl* impl;
  const btCollisionObject* probe;
  int layerMask;
  QueryTriggerInteraction triggers;
  std::set<std::pair<uint64_t, Collider*>> found;

  // Objects none of whose colliders the query takes are not tested at all.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    ObjectInfo* info = InfoOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!info) return false;
    if (info->collider) return Passes(info->collider, layerMask, triggers, nullptr);
    // One passing child lets the whole body be tested, so addSingleResult has to filter again per
    // collider.
    if (info->body)
      for (Collider::Entry* c : info->body->children)
        if (Passes(c, layerMask, triggers, nullptr)) return true;
    return false;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    // Overlaps have a negative distance and gaps a positive one; a gap of up to 1e-4 still counts
    // as touching.
    if (cp.getDistance() > 1e-4) return 0;
    // The probe can come as either side of the pair, so the other side and its index are picked by
    // comparison.
    bool firstIsProbe = w0->getCollisionObject() == probe;
    const btCollisionObject* o = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
    int index = firstIsProbe ? i1 : i0;
    ObjectInfo* info = InfoOf(o);
    // The index names a compound's child only for a body. For a collider with its own object it
    // may be a triangle, so -1 is passed.
    Collider::Entry* e = info && info->body ? impl->ColliderOf(o, index) : impl->ColliderOf(o, -1);
    if (Passes(e, layerMask, triggers, nullptr)) found.emplace(e->id, e->raw);
    return 0;
  }
};

// May give null, which the Physics queries below answer with false or an empty list.
PhysicsWorld* Existing(World& world) {
  return PhysicsWorld::Find(world);
}

}  // namespace

// Does not bring poses in itself: Raycast and RaycastAll call PrepareQueries first, with the same
// layer mask.
std::vector<RaycastHit> PhysicsWorld::Impl::Ray(Vector3 from, Vector3 to, int layerMask,
                                                QueryTriggerInteraction triggers,
                                                const Rigidbody* ignore, bool all) const {
  RayCallback cb;
  cb.impl = this;
  cb.from = Bt(from);
  cb.to = Bt(to);
  cb.layerMask = layerMask;
  cb.triggers = triggers;
  cb.ignore = ignore;
  cb.all = all;
  // Bullet then uses its GJK cast for the convex shapes left to it, and needsCollision hands the
  // same flag to its child casts. Back faces are not filtered, so a triangle can be hit from
  // either side.
  cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  // A ray without length has no direction for Bullet to normalise.
  if ((to - from).sqrMagnitude() <= 0) return {};
  dynamics.rayTest(cb.from, cb.to, cb);
  // Bullet reports hits in the order it visits objects, not by distance.
  if (all)
    std::sort(cb.hits.begin(), cb.hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return cb.hits;
}

// `direction` may have any length but zero. `hit` is written only when the result is true.
bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) const {
  Vector3 d = direction.normalized();
  // Written as a negation so that a NaN distance is refused too.
  if (d.sqrMagnitude() == 0 || !(maxDistance > 0)) return false;
  // An infinite distance becomes 100000 here, which keeps the end point finite.
  float len = std::min(maxDistance, kFarthest);
  // Has to come before the cast, or colliders moved since the last step would be tested at their
  // old poses.
  impl_->PrepareQueries(layerMask);
  auto hits = impl_->Ray(origin, origin + d * len, layerMask, triggers, nullptr, false);
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction,
                                                 float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers) const {
  Vector3 d = direction.normalized();
  if (d.sqrMagnitude() == 0 || !(maxDistance > 0)) return {};
  float len = std::min(maxDistance, kFarthest);
  impl_->PrepareQueries(layerMask);
  return impl_->Ray(origin, origin + d * len, layerMask, triggers, nullptr, true);
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                              float maxDistance, int layerMask,
                              QueryTriggerInteraction triggers) const {
  Vector3 d = direction.normalized();
  // A radius of zero is refused here, while OverlapSphere raises it to a tiny one.
  if (d.sqrMagnitude() == 0 || !(maxDistance > 0) || !(radius > 0)) return false;
  float len = std::min(maxDistance, kFarthest);
  btSphereShape sphere(radius);
  SweepCallback cb;
  cb.impl = impl_.get();
  cb.from = Bt(origin);
  cb.to = Bt(origin + d * len);
  cb.layerMask = layerMask;
  cb.triggers = triggers;
  btTransform a(btQuaternion::getIdentity(), cb.from), b(btQuaternion::getIdentity(), cb.to);
  impl_->PrepareQueries(layerMask);
  impl_->dynamics.convexSweepTest(&sphere, a, b, cb);
  if (!cb.found) return false;
  hit = cb.hit;
  return true;
}

std::vector<Collider*> PhysicsWorld::OverlapBox(Vector3 center, Vector3 halfExtents,
                                                Quaternion orientation, int layerMask,
                                                QueryTriggerInteraction triggers) const {
  // Negative extents are taken by size and flat ones get a little thickness: (2, 0, -1) becomes
  // (2, 0.0001, 1).
  btBoxShape box(btVector3(std::max(std::fabs(halfExtents.x), 1e-4f),
                           std::max(std::fabs(halfExtents.y), 1e-4f),
                           std::max(std::fabs(halfExtents.z), 1e-4f)));
  // Without a margin Bullet works with the box's sharp corners instead of a smaller box rounded
  // out by the margin.
  box.setMargin(0);
  // The probe is never added to the world and lives only for this query, as does the shape it
  // points to.
  btCollisionObject probe;
  probe.setCollisionShape(&box);
  probe.setWorldTransform(btTransform(Bt(orientation.normalized()), Bt(center)));
  OverlapCallback cb;
  cb.impl = impl_.get();
  cb.probe = &probe;
  cb.layerMask = layerMask;
  cb.triggers = triggers;
  impl_->PrepareQueries(layerMask);
  impl_->dynamics.contactTest(&probe, cb);
  std::vector<Collider*> out;
  // Comes out in order of collider id, each collider once.
  for (auto& [id, c] : cb.found) out.push_back(c);
  return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) const {
  // A zero or negative radius becomes 1e-4, which makes the query practically a test of one point.
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(center)));
  OverlapCallback cb;
  cb.impl = impl_.get();
  cb.probe = &probe;
  cb.layerMask = layerMask;
  cb.triggers = triggers;
  impl_->PrepareQueries(layerMask);
  impl_->dynamics.contactTest(&probe, cb);
  std::vector<Collider*> out;
  for (auto& [id, c] : cb.found) out.push_back(c);
  return out;
}

// ---- Physics::

bool Physics::Raycast(World& world, Vector3 origin, Vector3 direction, RaycastHit& hit,
                      float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* p = Existing(world);
  return p && p->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(World& world, Vector3 origin, Vector3 direction, float maxDistance,
                      int layerMask) {
  RaycastHit hit;
  return Raycast(world, origin, direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(World& world, Vector3 origin, Vector3 direction,
                                            float maxDistance, int layerMask) {
  PhysicsWorld* p = Existing(world);
  if (!p) return {};
  // This form has no trigger parameter and reports triggers as well.
  return p->RaycastAll(origin, direction, maxDistance, layerMask, QueryTriggerInteraction::Collide);
}

// The segment's length serves as the maximum distance and Raycast normalises the direction. From
// (0,0,0) to (0,3,4) the length is 5, and a hit at fraction 0.4 has distance 2. Equal end points
// give false.
bool Physics::Linecast(World& world, Vector3 start, Vector3 end, RaycastHit& hit, int layerMask) {
  Vector3 d = end - start;
  float len = d.magnitude();
  if (len <= 0) return false;
  return Raycast(world, start, d, hit, len, layerMask);
}

bool Physics::Linecast(World& world, Vector3 start, Vector3 end, int layerMask) {
  RaycastHit hit;
  return Linecast(world, start, end, hit, layerMask);
}

bool Physics::SphereCast(World& world, Vector3 origin, float radius, Vector3 direction,
                         RaycastHit& hit, float maxDistance, int layerMask) {
  PhysicsWorld* p = Existing(world);
  return p && p->SphereCast(origin, radius, direction, hit, maxDistance, layerMask,
                            QueryTriggerInteraction::Collide);
}

std::vector<Collider*> Physics::OverlapBox(World& world, Vector3 center, Vector3 halfExtents,
                                           Quaternion orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
  PhysicsWorld* p = Existing(world);
  if (!p) return {};
  return p->OverlapBox(center, halfExtents, orientation, layerMask, triggers);
}

// Counts triggers without asking, whereas OverlapBox leaves that to the caller.
std::vector<Collider*> Physics::OverlapSphere(World& world, Vector3 center, float radius,
                                              int layerMask) {
  PhysicsWorld* p = Existing(world);
  if (!p) return {};
  return p->OverlapSphere(center, radius, layerMask, QueryTriggerInteraction::Collide);
}

// The settings below go through Of and use its result without a null test; the queries above go
// through Existing and may find no physics world.
Vector3 Physics::gravity(World& world) {
  return PhysicsWorld::Of(world).gravity();
}
void Physics::SetGravity(World& world, Vector3 g) {
  PhysicsWorld::Of(world).SetGravity(g);
}
void Physics::IgnoreLayerCollision(World& world, int a, int b, bool ignore) {
  PhysicsWorld::Of(world).IgnoreLayerCollision(a, b, ignore);
}
bool Physics::GetIgnoreLayerCollision(World& world, int a, int b) {
  return PhysicsWorld::Of(world).GetIgnoreLayerCollision(a, b);
}

}  // namespace carcity
