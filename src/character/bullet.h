#pragma once
// Bullets and breakable props. A shot creates a bullet at the muzzle and tells it the point its
// ray hit; the bullet jumps there, collides, reports damage when it struck another player's
// character, leaves an impact effect and a hole, and removes itself. A bullet without a point
// (a miss, or the copy on another client) flies straight along its forward.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/vector.h"

namespace carcity {

class NetworkView;
class Rigidbody;
class GameObject;

enum class BulletMovementType : int32_t { Physics = 0, Calculated = 1, Teleport = 2 };

// Damage a bullet deals, and a punch.
inline constexpr float kBulletDamage = 15;
inline constexpr float kPunchDamage = 10;

// Reports `damage` to the character that `victim` belongs to, when it is another player's;
// `attackerView` names the attacker. False when nothing was reported.
bool ReportDamage(World& world, GameObject* victim, NetworkView* attackerView, float damage);
// Why a hit on `victim` by the character of `attackerView` comes to nothing: the attacker has
// left the room (its view is gone though `hadAttacker`, or its client is out of the room), the
// victim's owner has left it, or the victim is being destroyed this frame. Null when it stands.
const char* VoidHitReason(GameObject* victim, NetworkView* attackerView, bool hadAttacker);

class Bullet : public Component {
  CARCITY_COMPONENT(Bullet)
 public:
  Ref<NetworkView> PV;
  Ref<Rigidbody> rb;
  float BulletVelocity = 300;
  std::string DestroyBulletParticle, BulletHole;  // templates by resource name
  Vector3 DestroyBulletRotation;
  BulletMovementType MovementType = BulletMovementType::Teleport;
  Vector3 FinalPoint;

  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& c) override;
  void OnTriggerEnter(Collider* other) override;
  void DestroyBullet();

 private:
  void Hit(GameObject* other, Collider* collider);
  bool hadAttacker_ = false;
  bool destroyPending_ = false;
  bool done_ = false;
};

class DestructibleObject : public Component {
  CARCITY_COMPONENT(DestructibleObject)
 public:
  float Strength = 0;
  std::string FracturedObject;  // template by resource name
  Vector3 PositionOffset;
  float TimeToDestroy = 15;
  bool IsFractured = false;
  bool DoSlowmotionWhenDestroy = false;
  bool DoSlowmotionWhenPlayerIsJumping = false;

  void OnTriggerEnter(Collider* other) override;
  void OnCollisionEnter(const Collision& c) override;
  void OnCollisionStay(const Collision& c) override;
  void _DestroyObject();

  // The broken copy, once made.
  Ref<GameObject> broken;

 private:
  void Touched(const Collision& c);
};

}  // namespace carcity
