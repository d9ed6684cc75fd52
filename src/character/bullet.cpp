#include "character/bullet.h"

#include "character/cam_pivot_controller.h"
#include "character/damage_receiver.h"
#include "character/effect_pool.h"
#include "character/third_person_controller.h"
#include "platform/core/tags_layers.h"
#include "platform/core/world.h"
#include "platform/net/world_link.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace carcity {

CARCITY_METHODS(Bullet, .Add("DestroyBullet", &Bullet::DestroyBullet))
CARCITY_METHODS(DestructibleObject, .Add("_DestroyObject", &DestructibleObject::_DestroyObject))

namespace {
std::string AttackerName(World& w, NetworkView* view) {
  NetworkService* net = w.service<NetworkService>();
  if (view && view->service) {
    if (const net::Player* p = view->service->client().FindPlayer(view->ownerActor))
      return p->nickname;
  }
  if (net && !net->client().nickname().empty()) return net->client().nickname();
  return "Player";
}

}  // namespace

bool ReportDamage(World& w, GameObject* victim, NetworkView* attackerView, float damage) {
  if (!victim || victim->destroyed()) return false;
  DamageReceiver* target = victim->GetComponentInParent<DamageReceiver>();
  if (!target) return false;
  NetworkView* view = victim->GetComponentInParent<NetworkView>();
  if (view && view == attackerView) return false;
  // The local player's own character never takes its own hits.
  if (auto* c = victim->GetComponentInParent<ThirdPersonController>();
      c && c->gameObject()->CompareTag(tags::PlayerLocal) && (!view || view->isMine()))
    return false;
  target->TakeDamage(damage, AttackerName(w, attackerView));
  return true;
}

const char* VoidHitReason(GameObject* victim, NetworkView* attackerView, bool hadAttacker) {
  if (!victim || victim->destroyed()) return "its target is being destroyed";
  // A view destroyed this frame is still there until the frame ends, but its player is gone.
  const bool viewGone =
      attackerView && (attackerView->destroyed_ || attackerView->gameObject()->destroyed());
  if ((hadAttacker && !attackerView) || viewGone) return "the attacker has left the room";
  if (attackerView && attackerView->service && !attackerView->service->client().InRoom())
    return "the attacker has left the room";
  if (NetworkView* v = victim->GetComponentInParent<NetworkView>();
      v && v != attackerView && v->service && v->service->client().InRoom() &&
      !v->service->client().FindPlayer(v->ownerActor))
    return "its target's player has left the room";
  return nullptr;
}

// ---- bullet

void Bullet::OnEnable() {
  MovementType = BulletMovementType::Teleport;
  if (GameObject* me = world().FindWithTag(tags::PlayerLocal)) {
    PV = me->GetComponentInParent<NetworkView>();
    hadAttacker_ = static_cast<bool>(PV);
  }
}

void Bullet::Start() {
  rb = gameObject()->GetComponent<Rigidbody>();
  if (rb) {
    rb->collisionDetectionMode = CollisionDetectionMode::Continuous;
    if (MovementType == BulletMovementType::Physics)
      rb->SetVelocity(transform()->forward() * BulletVelocity);
    else
      rb->useGravity = false;
  }
  if (MovementType == BulletMovementType::Teleport && FinalPoint != Vector3{})
    transform()->SetPosition(FinalPoint);
}

void Bullet::FixedUpdate() {
  const float step = world().time().fixedDeltaTime;
  const bool hasPoint = FinalPoint != Vector3{};
  if (MovementType == BulletMovementType::Calculated && hasPoint)
    transform()->SetPosition(
        Vector3::MoveTowards(transform()->position(), FinalPoint, BulletVelocity * step));
  if (!hasPoint) {
    // Flying straight: what lies on this step's path is touched (a fast bullet would otherwise
    // pass through thin things between two steps).
    Vector3 from = transform()->position(), dir = transform()->forward();
    const float len = BulletVelocity * step;
    for (const RaycastHit& h : Physics::RaycastAll(world(), from, dir, len, kAllLayers)) {
      if (!h.collider || h.collider->isTrigger || !h.transform) continue;
      if (h.transform->IsChildOf(transform())) continue;
      GameObject* other = h.transform->gameObject();
      if (other->CompareTag(tags::Bullet) || other->CompareTag(tags::Player)) continue;
      transform()->SetPosition(h.point);
      DestroyBulletRotation = h.normal;
      Hit(other, h.collider);
      if (done_) return;
    }
    transform()->SetPosition(from + dir * len);
  }
  if (hasPoint && !destroyPending_ &&
      (transform()->position() - FinalPoint).sqrMagnitude() < 1e-10f) {
    destroyPending_ = true;
    Invoke("DestroyBullet", 0.2f);
    if (rb) rb->SetVelocity(transform()->forward() * BulletVelocity);
  }
}

void Bullet::OnCollisionEnter(const Collision& c) {
  Hit(c.gameObject, c.collider);
}

void Bullet::OnTriggerEnter(Collider* other) {
  // Trigger volumes (pick-up areas, vehicle areas) do not stop bullets.
  if (other && !other->isTrigger) Hit(other->gameObject(), other);
}

void Bullet::Hit(GameObject* other, Collider* collider) {
  World& w = world();
  if (done_ || gameObject()->destroyed() || !other) return;
  if (other->CompareTag(tags::Bullet) || other->CompareTag(tags::Player)) return;
  // The shooter's own body, which the bullet may touch leaving the muzzle.
  if (GameObject* me = w.FindWithTag(tags::PlayerLocal);
      me && other->transform()->IsChildOf(me->transform()))
    return;
  done_ = true;
  // A hit that has lost its shooter or its target does nothing: one line, and the bullet goes.
  if (const char* why = VoidHitReason(other, PV.get(), hadAttacker_)) {
    w.log().Write(std::string("Bullet hit nothing: ") + why);
    DestroyBullet();
    return;
  }
  ReportDamage(w, other, PV.get(), kBulletDamage);
  if (FinalPoint == Vector3{}) FinalPoint = transform()->position();
  Vector3 n = DestroyBulletRotation;
  Quaternion rot = transform()->rotation();
  Quaternion toN = n.sqrMagnitude() > 0 ? Quaternion::FromToRotation(transform()->forward(), n)
                                        : Quaternion::identity();
  EffectPool& pool = EffectPool::Of(w);
  pool.Spawn(DestroyBulletParticle, FinalPoint, toN * rot, 2);
  if (MovementType != BulletMovementType::Physics) {
    Quaternion upN = n.sqrMagnitude() > 0 ? Quaternion::FromToRotation(transform()->up(), n)
                                          : Quaternion::identity();
    // The hole moves with what it is in.
    Transform* on = collider && !collider->gameObject()->destroyed()
                        ? collider->gameObject()->transform()
                        : nullptr;
    Quaternion holeRot = upN * rot;
    pool.Spawn(BulletHole, FinalPoint + holeRot * Vector3{0, 0.001f, 0}, holeRot, 10, on);
  }
  DestroyBullet();
}

void Bullet::DestroyBullet() {
  if (!gameObject()->destroyed()) world().Destroy(gameObject());
}

// ---- destructible props

void DestructibleObject::OnTriggerEnter(Collider* other) {
  if (other && other->gameObject()->CompareTag(tags::Bullet)) _DestroyObject();
}

void DestructibleObject::Touched(const Collision& c) {
  if (c.gameObject && c.gameObject->CompareTag(tags::Bullet)) {
    _DestroyObject();
    return;
  }
  if (c.rigidbody && c.rigidbody->velocity().magnitude() > 5) _DestroyObject();
}

void DestructibleObject::OnCollisionEnter(const Collision& c) {
  // The body's speed before the impact: the contact has already slowed it by now.
  if (c.gameObject && c.gameObject->CompareTag(tags::Bullet)) {
    _DestroyObject();
    return;
  }
  if (c.rigidbody &&
      (c.rigidbody->velocity().magnitude() > 5 || c.relativeVelocity.magnitude() > 5))
    _DestroyObject();
}

void DestructibleObject::OnCollisionStay(const Collision& c) {
  Touched(c);
}

void DestructibleObject::_DestroyObject() {
  World& w = world();
  if (IsFractured) return;
  if (!FracturedObject.empty()) {
    if (auto p = w.resources().LoadPrefab(FracturedObject)) {
      GameObject* copy =
          w.Instantiate(*p, transform()->position() + PositionOffset, transform()->rotation());
      broken = copy;
      w.Destroy(gameObject(), 0.01f);
      w.Destroy(copy, TimeToDestroy);
      IsFractured = true;
      w.log().Write(gameObject()->name + " broke");
    }
  }
  auto* rig = w.FindObjectOfType<CamPivotController>(true);
  if (DoSlowmotionWhenDestroy && rig) rig->DoSlowMotion(0.1f, 5);
  if (DoSlowmotionWhenPlayerIsJumping && rig) {
    auto* pl = w.FindObjectOfType<ThirdPersonController>(true);
    if (pl && pl->IsJumping) rig->DoSlowMotion(0.1f, 5);
  }
}

}  // namespace carcity
