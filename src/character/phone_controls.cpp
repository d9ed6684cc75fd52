/*
 * Builds the phone layout in code under a canvas: a camera drag area, a stick, and one button
 * group each for walking and driving. The object names are the link to the input layer, which
 * finds the controls by name through FindIncludingInactive, so a renamed button no longer reaches
 * its action. The returned struct gives the caller the root, the stick and the two groups.
 */
#include "character/phone_controls.h"

#include "character/virtual_controls.h"
#include "platform/ui/ui_builders.h"

namespace carcity {
namespace {

const Color kButtonColor{1, 1, 1, 0.28f};
const Color kLabelColor{1, 1, 1, 0.9f};

// A round-ish button at `pos` from a corner anchor (y down), with a label.
ButtonVirtual* AddButton(World& w, Transform* parent, const char* name, const char* label,
                         Vector2 anchor, Vector2 pos, float size = 150) {
  Image* img = CreateImage(w, parent, name, kButtonColor);
  img->gameObject()->GetComponent<RectTransform>()->Place(anchor, pos, {size, size});
  Text* t = CreateText(w, img->transform(), "Label", label, 30);
  t->color = kLabelColor;
  t->alignment = TextAnchor::MiddleCenter;
  // The label covers the whole button, so it must let touches through to the image object that
  // carries ButtonVirtual.
  t->raycastTarget = false;
  t->gameObject()->GetComponent<RectTransform>()->Stretch();
  return img->gameObject()->AddComponent<ButtonVirtual>();
}

}  // namespace

// Scans the World's objects in order and returns the first match, or null. Destroyed objects still
// in the list are skipped.
GameObject* FindIncludingInactive(World& world, std::string_view name) {
  for (const auto& go : world.objects())
    if (go && !go->destroyed() && go->name == name) return go.get();
  return nullptr;
}

PhoneControls BuildPhoneControls(World& w, Transform* canvas) {
  PhoneControls pc;
  // Stays open until EndBatch at the end; a return added in between would have to close it too.
  w.BeginBatch();
  pc.root = CreateUiObject(w, "PhoneControls", canvas);
  pc.root->GetComponent<RectTransform>()->Stretch();
  Transform* root = pc.root->transform();

  // Camera drag area: the right half, under the buttons.
  Image* touch = CreateImage(w, root, "Touch", Color{1, 1, 1, 0.0f});
  auto* trt = touch->gameObject()->GetComponent<RectTransform>();
  trt->anchorMin = {0.5f, 0};
  trt->anchorMax = {1, 1};
  // With zero sizeDelta the rectangle is exactly the one between the anchors: on a canvas 1920
  // wide, x from 960 to 1920 at full height.
  trt->sizeDelta = {0, 0};
  touch->gameObject()->AddComponent<Touchfield>();

  // The stick: its background's pivot is its lower-right corner, which centres the mapping.
  Image* bg = CreateImage(w, root, "JoystickBackground", Color{1, 1, 1, 0.18f});
  auto* brt = bg->gameObject()->GetComponent<RectTransform>();
  brt->anchorMin = brt->anchorMax = {0, 1};
  brt->pivot = {1, 1};
  brt->sizeDelta = {320, 320};
  // Measured to the lower-right pivot, so the width is added in: 440 - 320 leaves a margin of 120
  // on the left, and the lower edge sits 110 above the canvas's.
  brt->anchoredPosition = {120 + 320, -110};
  Image* knob = CreateImage(w, bg->transform(), "JoystickKnob", Color{1, 1, 1, 0.55f});
  // Touches on the knob must reach the background, which carries the JoystickVirtual.
  knob->raycastTarget = false;
  knob->gameObject()->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {130, 130});
  pc.joystick = bg->gameObject()->AddComponent<JoystickVirtual>();
  pc.joystick->BackgroundImage = bg;
  pc.joystick->JoystickImage = knob;

  // With y pointing down, 1 is the bottom edge, so negative offsets move a button up and, from the
  // right corner, inwards.
  const Vector2 lowerLeft{0, 1}, lowerRight{1, 1};
  pc.walkingButtons = CreateUiObject(w, "WalkingButtons", root);
  pc.walkingButtons->GetComponent<RectTransform>()->Stretch();
  Transform* walk = pc.walkingButtons->transform();
  AddButton(w, walk, "RunButton", "RUN", lowerLeft, {280, -480}, 130);
  // The extra touch area lets a finger on the fire button steer the camera as well.
  AddButton(w, walk, "ShotButton", "FIRE", lowerRight, {-190, -330}, 190)
      ->gameObject()
      ->AddComponent<Touchfield>();
  AddButton(w, walk, "JumpButton", "JUMP", lowerRight, {-400, -150});
  AddButton(w, walk, "RollButton", "ROLL", lowerRight, {-580, -150}, 130);
  AddButton(w, walk, "CrouchButton", "CROUCH", lowerRight, {-150, -130}, 140);
  AddButton(w, walk, "RightRunButton", "RUN", lowerRight, {-420, -340}, 120);
  AddButton(w, walk, "AimingButton", "AIM", lowerRight, {-400, -520}, 130);
  AddButton(w, walk, "ReloadButton", "R", lowerRight, {-170, -560}, 110);
  AddButton(w, walk, "WeaponButton", "PICK UP", lowerRight, {-620, -420}, 140);
  AddButton(w, walk, "VehicleButton", "CAR", lowerRight, {-620, -600}, 140);
  AddButton(w, walk, "PreviousWeaponButton", "<", lowerRight, {-330, -760}, 100);
  AddButton(w, walk, "NextWeaponButton", ">", lowerRight, {-190, -760}, 100);

  pc.drivingButtons = CreateUiObject(w, "DrivingButtons", root);
  pc.drivingButtons->GetComponent<RectTransform>()->Stretch();
  Transform* drive = pc.drivingButtons->transform();
  AddButton(w, drive, "LeftButton", "<", lowerLeft, {150, -640}, 150);
  AddButton(w, drive, "RightButton", ">", lowerLeft, {340, -640}, 150);
  AddButton(w, drive, "ForwardButton", "GAS", lowerRight, {-180, -920}, 150);
  AddButton(w, drive, "BackButton", "REV", lowerRight, {-370, -920}, 150);
  AddButton(w, drive, "BrakeButton", "BRAKE", lowerRight, {-560, -920}, 150);
  // The layout starts on foot. The hidden driving buttons can still be found by name, as that
  // search includes inactive objects.
  pc.drivingButtons->SetActive(false);
  w.EndBatch();
  return pc;
}

}  // namespace carcity
