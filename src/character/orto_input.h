#pragma once
// The on-foot input layer. Character, camera and kit vehicles read input only through OrtoInput,
// which asks the scene's OrtoInputSystem. That component merges, once a frame right after the UI
// events (so every Update of the frame sees the same values), the engine's named axes and
// buttons (keyboard, mouse, game pad, script-held axes) with the phone layout's on-screen
// controls.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace carcity {

class ButtonVirtual;
class JoystickVirtual;
class Touchfield;
using TouchfieldRef = Ref<Touchfield>;  // the member below shares the class's name
class GameManagerAndUI;
class World;

// The World's touch areas, each signed in as it wakes; the input step refreshes them.
struct TouchfieldList {
  std::vector<Ref<Touchfield>> all;
  void SignIn(Touchfield* t);
};

class OrtoInputSystem : public Component {
  CARCITY_COMPONENT_NO_METHODS(OrtoInputSystem)
 public:
  Ref<GameManagerAndUI> Game;
  float MoveHorizontal = 0, MoveVertical = 0, RotateHorizontal = 0, RotateVertical = 0;
  Ref<JoystickVirtual> MovementJoystick;
  TouchfieldRef Touchfield;
  TouchfieldRef ShotButtonTouchfield;
  Ref<ButtonVirtual> ShotButton, AimingButton, ReloadButton, RunButton, RunButtonRight, JumpButton,
      CrouchButton, RollButton, PickWeaponButton, EnterVehicleButton, NextWeaponButton,
      PreviousWeaponButton, RightButton, LeftButton, ForwardButton, BackButton, BrakeButton;

  bool PressedShooting = false, PressedAiming = false, PressedReload = false, PressedRun = false,
       PressedJump = false, PressedCrouch = false, PressedRoll = false, PressedPickupWeapon = false,
       PressedEnterVehicle = false, PressedNextWeapon = false, PressedPreviousWeapon = false;
  bool PressedShootingDown = false, PressedAimingDown = false, PressedReloadDown = false,
       PressedRunDown = false, PressedJumpDown = false, PressedCrouchDown = false,
       PressedRollDown = false, PressedPickupWeaponDown = false, PressedEnterVehicleDown = false,
       PressedNextWeaponDown = false, PressedPreviousWeaponDown = false;
  bool PressedShootingUp = false, PressedAimingUp = false, PressedReloadUp = false,
       PressedRunUp = false, PressedJumpUp = false, PressedCrouchUp = false, PressedRollUp = false,
       PressedPickupWeaponUp = false, PressedEnterVehicleUp = false, PressedNextWeaponUp = false,
       PressedPreviousWeaponUp = false;

  // Finds the HUD manager, the stick, the touch areas and the buttons by their scene names.
  void Awake() override;
  // The per-frame merge (down, held, up states, axes, then the phone buttons' visibility).
  void Refresh();

  // The left mouse button's press began over the UI (held until its release).
  bool mouseOnUi() const { return mouseOnUi_; }

 private:
  bool mouseOnUi_ = false;
};

// The facade. Every call finds the scene's OrtoInputSystem first (kept per World, found again
// when it was destroyed); without one, axes read 0 and buttons false.
class OrtoInput {
 public:
  enum class Axis : int32_t { MoveHorizontal, MoveVertical, RotateHorizontal, RotateVertical };
  enum class Buttons : int32_t {
    ShotButton,
    AmingButton,
    JumpButton,
    RunButton,
    RollButton,
    CrouchButton,
    ReloadButton,
    PickupButton,
    EnterVehicleButton,
    PreviousWeaponButton,
    NextWeaponButton,
  };

  static OrtoInputSystem* GetOrtoInputInstance(World& world);
  static float GetAxis(World& world, Axis axis);
  static bool GetButtonDown(World& world, Buttons button);
  static bool GetButton(World& world, Buttons button);
  static bool GetButtonUp(World& world, Buttons button);
};

}  // namespace carcity
