/*
 * Puts each foot on the ground in the animator's IK pass for layer 0. One weight shared by both
 * feet moves at 4 per second, so turning SmoothIKTransition on or off takes a quarter of a second
 * to blend fully. A foot gets that weight if its ray finds ground close enough, and 0 otherwise.
 */
#include "character/foot_placement.h"

#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace carcity {

CARCITY_METHODS(OrtoFootPlacement, .Add("OnAnimatorIK", &OrtoFootPlacement::OnAnimatorIK))

void OrtoFootPlacement::OnAnimatorIK(int layer) {
  if (layer != 0) return;
  auto* an = gameObject()->GetComponent<Animator>();
  if (!an) return;
  weight_ =
      Mathf::MoveTowards(weight_, SmoothIKTransition ? 1.f : 0.f, 4 * world().time().deltaTime);
  for (auto [goal, bone] : {std::pair{AvatarIKGoal::LeftFoot, HumanBodyBones::LeftFoot},
                            std::pair{AvatarIKGoal::RightFoot, HumanBodyBones::RightFoot}}) {
    Transform* foot = an->GetBoneTransform(bone);
    if (!foot || weight_ <= 0) {
      an->SetIKPositionWeight(goal, 0);
      continue;
    }
    Vector3 p = foot->position();
    float w = 0;
    for (const RaycastHit& h :
         Physics::RaycastAll(world(), p + Vector3{0, 0.5f, 0}, Vector3::down(),
                             0.5f + FootHeight + 0.25f, GroundLayers)) {
      if (!h.collider || h.collider->isTrigger ||
          (h.transform && h.transform->IsChildOf(transform())))
        continue;
      // A foot in mid-step is left to the animation; one at the ground is put onto it.
      float sole = h.point.y + FootHeight;
      // With ground at 0 and FootHeight 0.07, a foot at 0.10 is set to 0.07, while one at 0.20 is
      // 0.13 too high and keeps its animated place.
      if (p.y - sole > 0.08f) break;
      an->SetIKPosition(goal, {p.x, sole, p.z});
      w = weight_;
      break;
    }
    an->SetIKPositionWeight(goal, w);
  }
}

}  // namespace carcity
