#pragma once
// Small scene pieces of the demo levels: a sliding double door, a shooting-range target, timed
// destruction, deactivation and spawning, a spinner, a key that hides a UI object, a trigger that
// loads another level, a trigger that shows a text panel, and a frame-rate display.
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/prefab.h"
#include "platform/core/ref.h"
#include "platform/math/vector.h"

namespace carcity {

class BoxCollider;
class Text;
class ThirdPersonController;
class Transform;

class SciFiDoor : public Component {
  CARCITY_COMPONENT_NO_METHODS(SciFiDoor)
 public:
  float PlayerDistanceToOpen = 5, DoorMovementLenght = 2, DoorSpeed = 8;
  Ref<Transform> LeftDoor, RightDoor;
  Vector3 RightDoorStartPosition, LeftDoorStartPosition, rightDoorOpenedPosition,
      leftDoorOpenedPosition;
  Ref<ThirdPersonController> player;
  void Start() override;
  void Update() override;
};

class ShootTargetMovement : public Component {
  CARCITY_COMPONENT_NO_METHODS(ShootTargetMovement)
 public:
  float Speed = 3;
  bool rightmovement = false;
  void Update() override;
};

class AutoDestroy : public Component {
  CARCITY_COMPONENT_NO_METHODS(AutoDestroy)
 public:
  float SecondsToDestroy = 0;
  void Start() override;
};

class AutoDisable : public Component {
  CARCITY_COMPONENT(AutoDisable)
 public:
  float SecondsToDisable = 0;
  void Start() override;
  void Disable();
};

using PrefabRef = std::shared_ptr<Prefab>;  // the field below shares the type's name
class AutoInstantiate : public Component {
  CARCITY_COMPONENT(AutoInstantiate)
 public:
  PrefabRef Prefab;
  float TimeToSpawn = 2;
  bool Repeat = false;
  float RepeatingTime = 1;
  void Start() override;
  void InstantiatePrefab();
};

class OrtoTPSAutoRotator : public Component {
  CARCITY_COMPONENT_NO_METHODS(OrtoTPSAutoRotator)
 public:
  enum class Space { Self, World };
  float Speed = 1;
  Vector3 RotateAxis;
  Space Space = Space::Self;  // NOLINT: named as the content names it
  void Update() override;
};

class HideUI : public Component {
  CARCITY_COMPONENT_NO_METHODS(HideUI)
 public:
  Ref<GameObject> target;
  void Update() override;
};

class SimpleLevelTransition : public Component {
  CARCITY_COMPONENT_NO_METHODS(SimpleLevelTransition)
 public:
  std::string DesiredLevelName = "Hub";
  void OnTriggerEnter(Collider* other) override;
};

class UIMenssengerTrigger : public Component {
  CARCITY_COMPONENT(UIMenssengerTrigger)
 public:
  Ref<GameObject> TextPanel;
  Ref<Text> TextTarget;
  std::string TextToShow;
  std::string PlayerTag = "Player";
  std::string MessageFieldName = "MenssagesPanel";
  Ref<BoxCollider> boxcollider;
  void Start() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
  void ShowMenssage();
  void HideMenssage();
};

class FPSCounter : public Component {
  CARCITY_COMPONENT(FPSCounter)
 public:
  Ref<Text> FPSText;
  float RefreshRate = 0.5f;
  void Start() override;
  void UpdateFrameRateOnScreen();
  int FrameRate() const;
};

}  // namespace carcity
