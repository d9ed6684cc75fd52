#pragma once
// The on-foot character.
#include "platform/core/component.h"

namespace carcity {

class ThirdPersonController : public Component {
  CARCITY_COMPONENT_NO_METHODS(ThirdPersonController)
 public:
  bool EnabledPunchAttacks = false;
  // State flags.
  bool IsDead = false, DisableAllMove = false, CanMove = false, IsMoving = false, IsRunning = false,
       IsCrouched = false, IsJumping = false, IsGrounded = true, IsAttacking = false,
       IsArmed = false, IsAiming = false, ToPickupWeapon = false, IsRolling = false,
       IsDriving = false, ToEnterVehicle = false, Shot = false, CanShoot = false,
       IsReloading = false, WallInFront = false, InverseKinematics = true, IsSliding = false;
};

}  // namespace carcity
