// After each step: which colliders touch, compared with the step before, as enter/stay/exit
// callbacks on the components of both sides.
#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_impl.h"

namespace carcity {
namespace {

enum Event { kEnter, kStay, kExit };

// Contacts deeper than this count as touching (Bullet keeps points a little apart too).
constexpr float kTouching = 0.01f;

// Adds the spin's share, angular velocity times offset from the centre of mass, to the linear
// velocity: at 2 rad/s a point 3 m off the axis gains 6 m/s. `before` picks the values SyncBody
// saved ahead of the solver, as the collision has changed the current ones. Without a registered
// body the result is zero.
Vector3 PointVelocity(const Collider* c, Vector3 p, bool before) {
  Rigidbody* rb = c ? c->attachedRigidbody() : nullptr;
  if (!rb || !rb->entry_) return {};
  const Rigidbody::Entry* b = rb->entry_;
  if (before) return b->preVelocity + Vector3::Cross(b->preAngular, p - b->preCom);
  return rb->GetPointVelocity(p);
}

// The components that hear about `c`: its object's, then its body's object's.
std::vector<Ref<Component>> Listeners(Collider* c) {
  // A snapshot, so a callback that adds or removes components cannot upset the loop that runs over
  // it.
  std::vector<Ref<Component>> out;
  GameObject* go = c->gameObject();
  for (auto& comp : go->components()) out.emplace_back(comp.get());
  Rigidbody* rb = c->attachedRigidbody();
  // With the body on the collider's own object, a second pass would call its components twice.
  if (rb && rb->gameObject() != go)
    for (auto& comp : rb->gameObject()->components()) out.emplace_back(comp.get());
  return out;
}

// The collider's own enabled state is left out, so one that was just disabled can still hear its
// exit.
bool Hears(const Collider* c) {
  return c && !c->destroyed_ && c->gameObject() && !c->gameObject()->destroyed() &&
         c->gameObject()->activeInHierarchy();
}

// The record is kept from a's point of view, so b's copy has velocity, impulse and normals
// negated: (0, -5, 0) for a becomes (0, 5, 0) for b.
Collision MakeCollision(const PairRecord& p, bool forA) {
  Collision col;
  Collider* other = forA ? p.b.get() : p.a.get();
  Collider* self = forA ? p.a.get() : p.b.get();
  col.collider = other;
  col.rigidbody = other ? other->attachedRigidbody() : nullptr;
  col.gameObject = other ? other->gameObject() : nullptr;
  col.transform = other ? other->transform() : nullptr;
  col.relativeVelocity = forA ? p.relativeVelocity : -p.relativeVelocity;
  col.impulse = forA ? p.impulseOnA : -p.impulseOnA;
  col.contacts.reserve(p.contacts.size());
  for (ContactPoint cp : p.contacts) {
    if (!forA) cp.normal = -cp.normal;
    cp.thisCollider = self;
    cp.otherCollider = other;
    col.contacts.push_back(cp);
  }
  return col;
}

}  // namespace

void PhysicsWorld::Impl::Contacts() {
  std::map<std::pair<uint64_t, uint64_t>, PairRecord> now;
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int count = m->getNumContacts();
    if (count == 0) continue;
    for (int k = 0; k < count; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      // Distance is negative when shapes overlap: 0.005 counts, 0.02 does not. Skipping before the
      // record is made means a manifold with only distant points yields no pair.
      if (pt.getDistance() > kTouching) continue;
      Collider::Entry* ea = ColliderOf(m->getBody0(), pt.m_index0);
      Collider::Entry* eb = ColliderOf(m->getBody1(), pt.m_index1);
      if (!ea || !eb || ea == eb) continue;
      // The lower id comes first whichever order Bullet reports the bodies in: ids 7 and 3 become
      // key (3, 7) with `swap` set. Otherwise a steady contact could look like an exit and an
      // enter.
      bool swap = ea->id > eb->id;
      Collider::Entry* first = swap ? eb : ea;
      Collider::Entry* second = swap ? ea : eb;
      auto key = std::make_pair(first->id, second->id);
      auto [it, fresh] = now.try_emplace(key);
      PairRecord& rec = it->second;
      if (fresh) {
        rec.a = first->raw;
        rec.b = second->raw;
        rec.trigger = first->raw->isTrigger || second->raw->isTrigger;
      }
      if (rec.trigger) continue;
      // Bullet's normal points from body 1 towards body 0.
      Vector3 normalOn0 = Cc(pt.m_normalWorldOnB);
      Vector3 pointOn0 = Cc(pt.getPositionWorldOnA());
      Vector3 pointOn1 = Cc(pt.getPositionWorldOnB());
      ContactPoint cp;
      cp.point = (pointOn0 + pointOn1) * 0.5f;
      // Without a swap, a is on body 0 and the normal already points at it; with one, a is on body
      // 1, so the sign turns.
      cp.normal = swap ? -normalOn0 : normalOn0;
      cp.separation = static_cast<float>(pt.getDistance());
      rec.contacts.push_back(cp);
      Vector3 imp = normalOn0 * static_cast<float>(pt.getAppliedImpulse());
      rec.impulseOnA += swap ? -imp : imp;
    }
  }
  // Relative velocity at the first contact (or the centres for triggers), before the step.
  for (auto& [key, rec] : now) {
    // Only trigger records have no points; the position of a's object stands in for them.
    Vector3 p = rec.contacts.empty() ? rec.a->transform()->position() : rec.contacts[0].point;
    rec.relativeVelocity =
        PointVelocity(rec.a.get(), p, true) - PointVelocity(rec.b.get(), p, true);
  }
  std::vector<std::pair<int, PairRecord>> events;
  for (auto& [key, rec] : now) {
    auto old = pairs.find(key);
    if (old == pairs.end()) {
      events.emplace_back(kEnter, rec);
    } else {
      Vector3 firstVelocity = old->second.relativeVelocity;
      events.emplace_back(kStay, rec);
      // An ongoing contact keeps the velocity it began with.
      rec.relativeVelocity = firstVelocity;
      // The event took its copy before the velocity was put back, so the copy needs it as well.
      events.back().second.relativeVelocity = firstVelocity;
    }
  }
  // Needs the old `pairs`, so it comes before the move below; an exit carries the contacts and
  // impulse of the last step that touched.
  for (auto& [key, rec] : pairs)
    if (!now.count(key)) events.emplace_back(kExit, rec);
  pairs = std::move(now);
  Deliver(events);
}

void PhysicsWorld::Impl::Deliver(const std::vector<std::pair<int, PairRecord>>& events) {
  World* w = world();
  if (!w) return;
  for (auto& [kind, rec] : events) {
    for (int side = 0; side < 2; ++side) {
      // Callbacks may destroy either side at once: both are looked up again before each call.
      const Ref<Collider>& selfRef = side == 0 ? rec.a : rec.b;
      const Ref<Collider>& otherRef = side == 0 ? rec.b : rec.a;
      if (!Hears(selfRef.get()) || !otherRef || otherRef->destroyed_) continue;
      const char* what = rec.trigger ? (kind == kEnter  ? "OnTriggerEnter"
                                        : kind == kStay ? "OnTriggerStay"
                                                        : "OnTriggerExit")
                                     : (kind == kEnter  ? "OnCollisionEnter"
                                        : kind == kStay ? "OnCollisionStay"
                                                        : "OnCollisionExit");
      for (auto& ref : Listeners(selfRef.get())) {
        Component* c = ref.get();
        Collider* other = otherRef.get();
        // A side that is gone hears nothing, and nobody hears of a destroyed other side.
        if (!other || other->destroyed_ || !Hears(selfRef.get())) break;
        // A missing or disabled component is skipped alone, whereas a lost side above ends the
        // whole list.
        if (!c || c->destroyed_ || !c->enabled()) continue;
        if (rec.trigger) {
          w->Guard(c, what, [&] {
            if (kind == kEnter)
              c->OnTriggerEnter(other);
            else if (kind == kStay)
              c->OnTriggerStay(other);
            else
              c->OnTriggerExit(other);
          });
        } else {
          // Built anew for each listener, because an earlier callback may have changed the other
          // collider's body.
          Collision col = MakeCollision(rec, side == 0);
          w->Guard(c, what, [&] {
            if (kind == kEnter)
              c->OnCollisionEnter(col);
            else if (kind == kStay)
              c->OnCollisionStay(col);
            else
              c->OnCollisionExit(col);
          });
        }
      }
    }
  }
}

}  // namespace carcity
