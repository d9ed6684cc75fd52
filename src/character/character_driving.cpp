// The character's driving step: glued to the seat of a kit vehicle while driving, in and out by
// the enter-vehicle button from the vehicle's "VehicleArea".
#include "character/orto_input.h"
#include "character/third_person_controller.h"
#include "character/vehicle.h"
#include "character/weapon.h"
#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace carcity {

// Applies the current state before reading the button, so entering a vehicle takes the seat on the
// next call.
void ThirdPersonController::DriveControl() {
  World& w = world();
  if (anim) anim->SetBool("driving", IsDriving);
  Vehicle* v = VehicleInArea.get();
  auto colliders = gameObject()->GetComponents<Collider>();
  if (IsDriving && v) {
    CanMove = IsCrouched = IsJumping = false;
    VelocityMultiplier = 0;
    if (rb && v->rb) rb->SetVelocity(v->rb->velocity());
    WeaponID = -1;
    IsArmedWeight = 0;
    IsArmed = false;
    if (WeaponInUse) {
      WeaponInUse->gameObject()->SetActive(false);
      WeaponInUse = Ref<Weapon>();
    }
    if (anim) {
      anim->SetBool("crouched", false);
      SetArmedLayerWeight(0);
      anim->SetBool("armed", false);
      anim->SetBool("isgrounded", true);
      anim->SetBool("running", false);
      anim->SetFloat("bodyrotation", 0);
    }
    if (v->PlayerLocation)
      transform()->SetPositionAndRotation(v->PlayerLocation->position(),
                                          v->PlayerLocation->rotation());
    // As triggers without gravity, the character's own colliders cannot push against the vehicle
    // or drag it off the seat.
    for (Collider* c : colliders) c->isTrigger = true;
    if (rb) rb->useGravity = false;
    v->IsOn = true;
  } else {
    // Runs on every call on foot, so a trigger flag set elsewhere on these colliders does not
    // last.
    for (Collider* c : colliders) c->isTrigger = false;
    if (rb) rb->useGravity = true;
    if (v) v->IsOn = false;
  }
  if (OrtoInput::GetButtonDown(w, OrtoInput::Buttons::EnterVehicleButton)) {
    if (IsDriving) {
      IsDriving = false;
      Vector3 e = transform()->eulerAngles();
      // Drops the seat's pitch and roll but keeps the heading. It comes before the move because
      // right() below depends on it: facing +z beside a car at x = 10, the character lands at x =
      // 8.8.
      transform()->SetEulerAngles({0, e.y, 0});
      if (v) {
        float side = v->TypeOfVehicle == VehicleType::Car ? 1.2f : 0.5f;
        transform()->SetPosition(v->transform()->position() - transform()->right() * side);
        v->IsOn = false;
      }
      // The driving branch has already made them triggers in this call, so leaving must undo that
      // at once.
      for (Collider* c : colliders) c->isTrigger = false;
      if (rb) {
        rb->useGravity = true;
        rb->SetVelocity({});
      }
    } else if (v) {
      IsDriving = true;
      ToEnterVehicle = false;
      IsReloading = false;
    }
  }
  // A vehicle that vanishes ends the drive; the branch above has already restored colliders and
  // gravity.
  if (!v) IsDriving = false;
}

}  // namespace carcity
