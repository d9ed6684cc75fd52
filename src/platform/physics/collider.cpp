/*
 * Exposes the colliders' fields by name and links each collider to the physics world and to the
 * body that carries it. Enabling registers the collider, disabling or destroying takes it out, and
 * the destructor does so for one still registered. The owning body is found by walking up the
 * parents and kept until the world's structure generation changes.
 */
#include "platform/physics/collider.h"

#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace carcity {

CARCITY_FIELDS(Collider, .Add("isTrigger", &Collider::isTrigger)
                             .Add("friction", &Collider::friction)
                             .Add("bounciness", &Collider::bounciness))
CARCITY_FIELDS(BoxCollider, .Inherit(Collider::FieldsOf())
                                .Add("center", &BoxCollider::center)
                                .Add("size", &BoxCollider::size))
CARCITY_FIELDS(SphereCollider, .Inherit(Collider::FieldsOf())
                                   .Add("center", &SphereCollider::center)
                                   .Add("radius", &SphereCollider::radius))
CARCITY_FIELDS(CapsuleCollider, .Inherit(Collider::FieldsOf())
                                    .Add("center", &CapsuleCollider::center)
                                    .Add("radius", &CapsuleCollider::radius)
                                    .Add("height", &CapsuleCollider::height)
                                    .Add("direction", &CapsuleCollider::direction))
CARCITY_FIELDS(MeshCollider, .Inherit(Collider::FieldsOf()).Add("convex", &MeshCollider::convex))

Collider::~Collider() {
  // The world's entry holds a raw pointer to this collider, which would dangle if the entry
  // outlived it.
  if (physics_ && entry_) physics_->Remove(this);
}

// The search starts at the object itself, so its own body wins over a parent's; destroyed ones are
// passed over.
Rigidbody* NearestBody(Transform* from) {
  // GetComponentInParent<Rigidbody>, with the cast tried only on classes that can be one.
  for (Transform* t = from; t; t = t->parent())
    for (const auto& c : t->gameObject()->components())
      if ((c->steps_ & kFoundFromChildren) && !c->destroyed_)
        if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) return rb;
  return nullptr;
}

Rigidbody* Collider::attachedRigidbody() const {
  // Asked for every collider at each rebinding and contact: walk the parents only after bodies
  // came or went or objects changed parent.
  uint64_t gen = world().structureGeneration();
  // A null answer is kept too, so a collider without a body also walks just once per generation.
  if (attachedGen_ != gen) {
    attached_ = NearestBody(transform());
    attachedGen_ = gen;
  }
  return attached_;
}

void Collider::OnEnable() {
  PhysicsWorld::Of(world()).Add(this);
}

void Collider::OnDisable() {
  if (physics_) physics_->Remove(this);
}

void Collider::OnDestroy() {
  OnDisable();
}

// Only counts the edit; no shape is rebuilt inside this call.
void MeshCollider::MeshChanged() {
  ++meshStamp_;
}

}  // namespace carcity
