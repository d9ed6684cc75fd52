#pragma once
// Pointer events: a component receives them by also deriving from one of these interfaces. The
// EventSystem sends each event to the object under the pointer, or to its nearest ancestor that
// has a receiver, and there to every active, enabled component of that kind.
#include "platform/math/vector.h"

namespace carcity {

class GameObject;
class Input;

// One pointer's state as an event sees it. The object pointers are valid during the call only.
struct PointerEventData {
  static constexpr int kMouseLeft = -1;  // the mouse's left button; touches use their finger id

  int pointerId = kMouseLeft;
  Vector2 position;                             // window pixels, origin top-left
  Vector2 delta;                                // movement since the last frame
  Vector2 pressPosition;                        // where the press began
  GameObject* pointerEnter = nullptr;           // object the pointer is over
  GameObject* pointerPress = nullptr;           // object that took the press
  GameObject* rawPointerPress = nullptr;        // object hit at the press
  GameObject* pointerDrag = nullptr;            // object being dragged
  GameObject* pointerCurrentRaycast = nullptr;  // object hit this frame
  bool dragging = false;
  bool eligibleForClick = false;
  // Receivers of OnInitializePotentialDrag may clear it so dragging starts with the first move.
  bool useDragThreshold = true;
};

struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
// Down and up on the same object, without a drag taken over by another object.
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};
struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler {
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& e) = 0;
};
// The selected object (the last one pressed that has a select receiver) gets these.
struct ISelectHandler {
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};
struct IDeselectHandler {
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};
// Every frame, before the pointer events, with the frame's input (keyboard for text fields).
struct IUpdateSelectedHandler {
  virtual ~IUpdateSelectedHandler() = default;
  virtual void OnUpdateSelected(const Input& input) = 0;
};

}  // namespace carcity
