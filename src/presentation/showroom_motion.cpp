/*
 * Sets object rotations step by step: easing towards a target, copying the main camera, or adding
 * a fixed turn.
 */
#include "presentation/showroom_motion.h"

#include "platform/core/world.h"
#include "platform/render/scene_render.h"

namespace carcity {

CARCITY_METHODS(CarContainerAnimation, .Add("SetRotationIntensity", &CarContainerAnimation::SetRotationIntensity))

void LookTarget::FixedUpdate() {
  if (!Target) return;
  Transform* t = transform();
  Vector3 to = Target->position() - t->position();
  // Coinciding points give no direction to look in, so the rotation is kept.
  if (to.sqrMagnitude() < 1e-10f) return;
  Quaternion want = Quaternion::LookRotation(to);
  // At SmoothTime 3 and a 0.02 s step, 6% of the remaining turn is made.
  t->SetRotation(Quaternion::Slerp(t->rotation(), want, SmoothTime * world().time().deltaTime));
}

void BilboardRender::Update() {
  if (Camera* main = Camera::main(world())) transform()->SetRotation(main->transform()->rotation());
}

void CarContainerAnimation::Update() {
  transform()->Rotate({0, RotationIntensity, 0});
}

}  // namespace carcity
