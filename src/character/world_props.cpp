/*
 * Runs small level props from component callbacks: Update moves things a little each frame, Start
 * sets up delayed calls, and the trigger callbacks answer a collider that enters or leaves.
 * Delayed calls go by method name, so a method started that way is also listed in a
 * CARCITY_METHODS table under the same string. The props share no state with one another, and
 * their targets are mostly optional references that are tested before use.
 */
#include "character/world_props.h"

#include "character/phone_controls.h"
#include "character/third_person_controller.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"

namespace carcity {

// The scene position of each panel is taken as its closed position, so the panels must stand shut
// when the level starts. Both end positions are fixed in world space here and do not follow the
// door object if it is moved later.
void SciFiDoor::Start() {
  if (RightDoor) {
    RightDoorStartPosition = RightDoor->position();
    rightDoorOpenedPosition = RightDoorStartPosition + RightDoor->right() * DoorMovementLenght;
  }
  if (LeftDoor) {
    LeftDoorStartPosition = LeftDoor->position();
    leftDoorOpenedPosition = LeftDoorStartPosition - LeftDoor->right() * DoorMovementLenght;
  }
  if (!player) player = world().FindObjectOfType<ThirdPersonController>();
}

void SciFiDoor::Update() {
  // Without a player the door counts as closed.
  bool open = player && Vector3::Distance(player->transform()->position(),
                                          transform()->position()) < PlayerDistanceToOpen;
  // The Lerp starts from the current position, so the panel covers a share of what is left and
  // slows towards the end. With DoorSpeed 8 and a frame of 1/60 s, t is about 0.13.
  float t = DoorSpeed * world().time().deltaTime;
  if (RightDoor)
    RightDoor->SetPosition(Vector3::Lerp(
        RightDoor->position(), open ? rightDoorOpenedPosition : RightDoorStartPosition, t));
  if (LeftDoor)
    LeftDoor->SetPosition(Vector3::Lerp(LeftDoor->position(),
                                        open ? leftDoorOpenedPosition : LeftDoorStartPosition, t));
}

void ShootTargetMovement::Update() {
  Transform* t = transform();
  Vector3 from = t->position() + t->up() * 0.5f;
  // All hits are looked through, not just the nearest, because the target's own collider may be
  // the first one on the ray.
  auto blocked = [&](Vector3 dir) {
    for (const RaycastHit& h : Physics::RaycastAll(world(), from, dir, 0.5f, kAllLayers))
      if (h.transform && !h.transform->IsChildOf(t)) return true;  // not the target itself
    return false;
  };
  if (blocked(t->right())) rightmovement = !rightmovement;
  if (blocked(-t->right())) rightmovement = !rightmovement;
  t->Translate({(rightmovement ? 1.f : -1.f) * Speed * world().time().deltaTime, 0, 0});
}

void AutoDestroy::Start() {
  world().Destroy(gameObject(), SecondsToDestroy);
}

// Invoke finds the method by this string, so it must match the one passed in Start.
CARCITY_METHODS(AutoDisable, .Add("Disable", &AutoDisable::Disable))
void AutoDisable::Start() {
  Invoke("Disable", SecondsToDisable);
}
void AutoDisable::Disable() {
  gameObject()->SetActive(false);
}

CARCITY_METHODS(AutoInstantiate, .Add("InstantiatePrefab", &AutoInstantiate::InstantiatePrefab))
void AutoInstantiate::Start() {
  // The first spawn waits TimeToSpawn either way. With the default times a repeating spawner fires
  // at 2, 3, 4 seconds and so on.
  if (Repeat)
    InvokeRepeating("InstantiatePrefab", TimeToSpawn, RepeatingTime);
  else
    Invoke("InstantiatePrefab", TimeToSpawn);
}
void AutoInstantiate::InstantiatePrefab() {
  if (Prefab) world().Instantiate(*Prefab, transform()->position(), transform()->rotation());
}

void OrtoTPSAutoRotator::Update() {
  // RotateAxis is not normalised, so its length multiplies Speed: axis (0, 2, 0) with Speed 45
  // turns at 90 per second.
  transform()->Rotate(RotateAxis * (Speed * world().time().deltaTime), Space == Space::World);
}

void HideUI::Update() {
  Input* in = world().service<Input>();
  if (target && in && in->GetKeyDown(KeyCode::Tab)) target->SetActive(!target->activeSelf());
}

void SimpleLevelTransition::OnTriggerEnter(Collider* other) {
  if (other && other->gameObject()->CompareTag("Player")) world().LoadScene(DesiredLevelName);
}

CARCITY_METHODS(UIMenssengerTrigger, .Add("ShowMenssage", &UIMenssengerTrigger::ShowMenssage)
                                         .Add("HideMenssage", &UIMenssengerTrigger::HideMenssage))
void UIMenssengerTrigger::Start() {
  // The search covers inactive objects because the panel may be hidden at the start. If nothing
  // has that name, the references set in the scene stay.
  if (GameObject* panel = FindIncludingInactive(world(), MessageFieldName)) {
    TextPanel = panel;
    TextTarget = panel->GetComponentInChildren<Text>(true);
  }
  // Kinematic, so that gravity and collisions do not move the trigger volume.
  if (auto* rb = gameObject()->GetComponent<Rigidbody>()) rb->isKinematic = true;
  if (!boxcollider) boxcollider = gameObject()->GetComponent<BoxCollider>();
}
void UIMenssengerTrigger::OnTriggerEnter(Collider* other) {
  if (other && other->gameObject()->tag == PlayerTag) ShowMenssage();
}
void UIMenssengerTrigger::OnTriggerExit(Collider* other) {
  if (other && other->gameObject()->tag == PlayerTag) HideMenssage();
}
void UIMenssengerTrigger::ShowMenssage() {
  if (TextPanel) TextPanel->SetActive(true);
  if (TextTarget) TextTarget->SetText(TextToShow);
}
void UIMenssengerTrigger::HideMenssage() {
  if (TextPanel) TextPanel->SetActive(false);
  if (TextTarget) TextTarget->SetText("");
}

CARCITY_METHODS(FPSCounter, .Add("UpdateFrameRateOnScreen", &FPSCounter::UpdateFrameRateOnScreen))
void FPSCounter::Start() {
  // Shows a value at once instead of waiting for the first interval.
  UpdateFrameRateOnScreen();
  InvokeRepeating("UpdateFrameRateOnScreen", RefreshRate, RefreshRate > 0 ? RefreshRate : 0.5f);
}
int FPSCounter::FrameRate() const {
  // Unscaled time keeps the reading right when the game is slowed or paused.
  float dt = world().time().unscaledDeltaTime;
  return dt > 0 ? static_cast<int>(1 / dt) : 0;  // no frame yet: 0, not infinity
}
void FPSCounter::UpdateFrameRateOnScreen() {
  if (!FPSText) return;
  int fps = FrameRate();
  FPSText->SetText(std::to_string(fps) + "FPS");
  // The colour runs from red at 0 to green at 60 and above: 30 frames per second gives t = 0.5, an
  // even mix of both.
  float t = Mathf::Clamp01(static_cast<float>(fps) / 60);
  FPSText->color = {1 - t, t, 0, 1};
}

}  // namespace carcity
