#pragma once
// The phone layout's on-screen controls: buttons, the movement stick and the camera drag areas.
// They only keep their own state; OrtoInputSystem merges them with the devices once a frame.
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/pointer_events.h"

namespace carcity {

class Image;

// Edge flags live for exactly the frame in which the UI event arrived.
class ButtonVirtual : public Component, public IPointerDownHandler, public IPointerUpHandler {
  CARCITY_COMPONENT_NO_METHODS(ButtonVirtual)
 public:
  bool IsPressed = false;
  bool IsPressedVisual = false;  // read only by the HUD's button animation
  bool IsPressedDown = false;
  bool IsPressedUp = false;

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  Routine DisableIsPressedDownAtEndOfFrame();
  Routine DisableIsPressedUpAtEndOfFrame();
};

// The stick: the knob follows the finger within JoystickMaxDistance of the background's size.
// The background is laid out with its pivot at its lower-right corner, which centres the mapping.
class JoystickVirtual : public Component,
                        public IPointerDownHandler,
                        public IDragHandler,
                        public IPointerUpHandler {
  CARCITY_COMPONENT_NO_METHODS(JoystickVirtual)
 public:
  float JoystickMaxDistance = 0.45f;
  Ref<Image> BackgroundImage;
  Ref<Image> JoystickImage;
  Vector3 _inputVector;  // x sideways, z forwards (up on screen), length at most 1
  bool IsPressed = false;

  Vector3 InputVector() const { return _inputVector; }
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  // The stick's deflection, or the engine axis "Horizontal" / "Vertical" while it is exactly 0.
  float Horizontal() const;
  float Vertical() const;
};

// A drag area for the camera: the pointer's movement since the previous frame, in screen pixels
// with y positive upwards (like "Mouse Y").
class Touchfield : public Component, public IPointerDownHandler, public IPointerUpHandler {
  CARCITY_COMPONENT_NO_METHODS(Touchfield)
 public:
  Vector2 TouchDistance;
  Vector2 PointerOld;
  int PointerId = 0;
  bool Pressed = false;

  void Awake() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  // Once a frame, after the UI events and before OrtoInputSystem reads it.
  void Refresh();
};

}  // namespace carcity
