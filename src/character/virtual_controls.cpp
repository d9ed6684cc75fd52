/*
 * Turns pointer events into state that other code polls: press flags with one-frame edges, a stick
 * vector of length at most 1, and a per-frame drag distance. Button edges are cleared by
 * coroutines at the end of the frame, the stick keeps its vector until release, and a drag area
 * measures movement only when Refresh runs.
 */
#include "character/virtual_controls.h"

#include "character/orto_input.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace carcity {

void ButtonVirtual::OnPointerDown(const PointerEventData&) {
  IsPressed = IsPressedVisual = IsPressedDown = true;
  IsPressedUp = false;
  StartCoroutine(DisableIsPressedDownAtEndOfFrame());
}

void ButtonVirtual::OnPointerUp(const PointerEventData&) {
  // Clearing IsPressedDown here means a press and release within one frame leave only the up edge
  // visible.
  IsPressed = IsPressedVisual = IsPressedDown = false;
  IsPressedUp = true;
  StartCoroutine(DisableIsPressedUpAtEndOfFrame());
}

Routine ButtonVirtual::DisableIsPressedDownAtEndOfFrame() {
  co_await EndOfFrame{};
  IsPressedDown = false;
}

Routine ButtonVirtual::DisableIsPressedUpAtEndOfFrame() {
  co_await EndOfFrame{};
  IsPressedUp = false;
}

void JoystickVirtual::OnPointerDown(const PointerEventData& e) {
  IsPressed = true;
  OnDrag(e);
}

void JoystickVirtual::OnDrag(const PointerEventData& e) {
  if (!BackgroundImage) return;
  auto* bg = BackgroundImage->gameObject()->GetComponent<RectTransform>();
  Vector2 local;
  if (!bg || !bg->ScreenPointToLocalPoint(e.position, local)) return;
  Vector2 size = bg->size();
  if (size.x <= 0 || size.y <= 0) return;
  // Our UI's y grows downwards: the stick's forward is up the screen, so its y is negated.
  float px = local.x / size.x, py = -local.y / size.y;
  // With the pivot at the lower right, px runs from -1 to 0 and py from 1 at the top to 0. On a
  // 200 by 200 background, local (-50, -150) gives px -0.25 and py 0.75, so x and z are both 0.5.
  _inputVector = {2 * px + 1, 0, 2 * py - 1};
  // Only longer vectors are shortened, so a partial push keeps its strength.
  if (_inputVector.magnitude() > 1) _inputVector = _inputVector.normalized();
  if (JoystickImage)
    if (auto* knob = JoystickImage->gameObject()->GetComponent<RectTransform>())
      knob->anchoredPosition = {_inputVector.x * size.x * JoystickMaxDistance,
                                -_inputVector.z * size.y * JoystickMaxDistance};
}

void JoystickVirtual::OnPointerUp(const PointerEventData&) {
  IsPressed = false;
  _inputVector = {};
  if (JoystickImage)
    if (auto* knob = JoystickImage->gameObject()->GetComponent<RectTransform>())
      knob->anchoredPosition = {};
}

float JoystickVirtual::Horizontal() const {
  if (_inputVector.x != 0) return _inputVector.x;
  Input* in = world().service<Input>();
  return in ? in->GetAxis("Horizontal") : 0.f;
}

float JoystickVirtual::Vertical() const {
  if (_inputVector.z != 0) return _inputVector.z;
  Input* in = world().service<Input>();
  return in ? in->GetAxis("Vertical") : 0.f;
}

void Touchfield::Awake() {
  World& w = world();
  auto* list = w.service<TouchfieldList>();
  // Whichever area wakes first creates the shared list.
  if (!list) list = w.SetService(std::make_shared<TouchfieldList>());
  list->SignIn(this);
}

void Touchfield::OnPointerDown(const PointerEventData& e) {
  Pressed = true;
  PointerId = e.pointerId;
  // Starting from the press position keeps the first Refresh from reporting a jump.
  PointerOld = e.position;
}

void Touchfield::OnPointerUp(const PointerEventData&) {
  Pressed = false;
}

void Touchfield::Refresh() {
  if (!Pressed) {
    TouchDistance = {};
    return;
  }
  Input* in = world().service<Input>();
  if (!in) return;
  // The finger that pressed the area, looked up by its id (fingers lift in any order, so a list
  // index would read another finger); the mouse when it was the mouse or the finger is gone.
  Vector2 pos = in->mousePosition();
  if (PointerId >= 0)
    for (const Touch& t : in->touches())
      if (t.fingerId == PointerId) pos = t.position;
  Vector2 d = pos - PointerOld;
  TouchDistance = {d.x, -d.y};
  // Moving the reference on counts each movement once; a second Refresh in the same frame would
  // normally overwrite the distance with zero.
  PointerOld = pos;
}

}  // namespace carcity
