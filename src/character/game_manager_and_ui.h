#pragma once
// The on-foot HUD manager, one per player (its object is tagged "GameManager"): health bar,
// interaction prompt, death panel with its respawn button, exit button, and the phone panels.
// It is also where the input layer and the camera rig learn whether the phone layout is in use.
// The crosshair widens with the spread of the weapon in use; the scope image shows while
// aiming a scoped weapon; the weapon's name and rounds are shown.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/color.h"
#include "platform/math/vector.h"

namespace carcity {

class ButtonVirtual;
class GameObject;
class Image;
class JoystickVirtual;
class NetworkView;
class Text;
class ThirdPersonController;
class Touchfield;

class GameManagerAndUI : public Component {
  CARCITY_COMPONENT(GameManagerAndUI)
  CARCITY_FIELD_TABLE(GameManagerAndUI)

 public:
  Ref<NetworkView> tarnView;
  Ref<ThirdPersonController> PlayerCharacter;
  bool IsMobile = false;
  bool HiddenAllUiWhenDie = false, HiddenUIWhenPressF2 = false;
  Ref<GameObject> All_UI, MobileUIPanel, MobileButtonsPanel, MobileButtonsDrivingPanel;
  bool ShowInteractText = true;
  Ref<Text> InteractText;
  Ref<Touchfield> MobileTouchfield;
  bool ControlMobilePanels = false;
  Ref<GameObject> deathPanel;
  bool ScaleCrosshairWithPrecision = false, HiddenWhenDriving = false;
  Ref<Image> Crosshair;
  float CrosshairSensibility = 0.15f;
  Vector3 CrosshairStartSize{1, 1, 1};
  float CurrentSize = 1;
  Ref<Image> Scope;
  bool DisplayWeaponInformation = false;
  Ref<Text> WeaponName, BulletsCount;
  bool DisplayHeatlhBar = true;
  Ref<Image> HealthBar;

  void Start() override;
  void Update() override;
  void ControllCrosshair();
  void DisplayWeaponInfo();
  void DisplayHealth();
  void MobileUI();
  void enable_mobile_panels_controll() { ControlMobilePanels = true; }
  void ExitLevel();
  void Respawn();

 private:
  bool cursorFreed_ = false;  // the death panel freed the locked cursor
};

// The phone panel's press feedback: a held on-screen button (or the stick) brightens and grows,
// a released one fades back (and shrinks back when `RunButtonRight` is set), in real time.
class MobileHUDAnimation : public Component {
  CARCITY_COMPONENT_NO_METHODS(MobileHUDAnimation)
 public:
  float SimulationSpeed = 3;
  Color NormalColor{1, 1, 1, 0.5f};
  Color PressedColor{1, 1, 1, 1};
  float NormalScale = 1;
  float PressedScale = 1.15f;
  Ref<JoystickVirtual> Joystick;
  Ref<Image> RunButton, RunButtonRight, PickupButton;
  Ref<Image> _runbuttonimage, _joystickimage;
  std::vector<Ref<ButtonVirtual>> MobileButtons;  // empty: all buttons under this object
  std::vector<Ref<Image>> ImageButtons;

  void Start() override;
  void Update() override;

 private:
  void Animate(Image* image, bool pressed, float s);
};

// Sets the render resolution from the stored one (or stores the current one), divided by
// ResolutionQuality.
class PixelQualityScale : public Component {
  CARCITY_COMPONENT_NO_METHODS(PixelQualityScale)
 public:
  Vector2 start_current_resolution;
  float ResolutionQuality = 1;
  void Start() override;
  void SetRenderResolutionQuality(int width, int height);
};

// Reloads the level (after a death, or on P) and quits on Escape, as the scene chooses.
class SceneController : public Component {
  CARCITY_COMPONENT(SceneController)
 public:
  Ref<ThirdPersonController> pl;
  bool ResetLevelWhenPlayerDie = false;
  float SecondsToReset = 4;
  bool ExitGameWhenPressEsc = false, ResetLevelWhenPressP = false;
  void Start() override;
  void Update() override;
  void ResetLevel();
};

}  // namespace carcity
