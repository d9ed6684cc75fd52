// The blows of the punch animation: a probe from the striking forearm for another player's
// character, which takes the punch's damage.
#include "character/bullet.h"
#include "character/cam_pivot_controller.h"
#include "character/effect_pool.h"
#include "character/third_person_controller.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace carcity {

void ThirdPersonController::Probe(float kick, bool rightArm) {
  World& w = world();
  Transform* bone = anim ? anim->GetBoneTransform(rightArm ? HumanBodyBones::RightLowerArm
                                                           : HumanBodyBones::LeftLowerArm)
                         : nullptr;
  Transform* from = bone ? bone : transform();
  Vector3 fwd = transform()->forward();
  RaycastHit hit;
  bool got = false;
  // The nearest hit that is not the puncher's own body.
  for (const RaycastHit& h :
       Physics::RaycastAll(w, from->position() - fwd * 0.5f, fwd, 1.2f, kAllLayers)) {
    if (!h.collider || h.collider->isTrigger) continue;
    if (h.transform && h.transform->IsChildOf(transform())) continue;
    hit = h;
    got = true;
    break;
  }
  if (!got || !hit.transform) return;
  GameObject* other = hit.transform->gameObject();
  NetworkView* view = other->GetComponentInParent<NetworkView>();
  if (!view || view == tarnView.get()) return;
  // A blow that has lost its attacker or its target does nothing beyond one line.
  if (const char* why = VoidHitReason(other, tarnView.get(), false)) {
    w.log().Write(std::string("Punch hit nothing: ") + why);
    return;
  }
  PunchImpact(hit);
  EffectPool::Of(w).Spawn(PunchCollisionParticle, hit.point, from->rotation(), 1);
  if (PunchImpactAudio && AudioS) AudioS->PlayOneShot(PunchImpactAudio);
  if (MyPivotCamera && MyPivotCamera->CameraShakeWhenShooting)
    MyPivotCamera->rotX += MyPivotCamera->CameraShakeSensibility * kick;
}

void ThirdPersonController::PunchImpact(const RaycastHit& hit) {
  if (!hit.transform) return;
  ReportDamage(world(), hit.transform->gameObject(), tarnView.get(), kPunchDamage);
}

}  // namespace carcity
