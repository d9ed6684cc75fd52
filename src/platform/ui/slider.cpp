/*
 * Holds a clamped value and maps it both ways: UpdateVisuals writes it into the fill and handle
 * anchors, and FollowPointer turns a pointer position back into a value. OnPointerDown sets the
 * grab offset that later drags subtract, so it has to come first.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"

namespace carcity {

CARCITY_METHODS(Slider, .Add("SetValue", &Slider::SetValue))

float Slider::Clamped(float v) const {
  // The limits may be given in either order; with 10 to 0, a normalized 0.25 means 7.5.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::SetValue(float v) {
  v = Clamped(v);
  // Stops a listener that sets the same value again from looping, and with wholeNumbers a drag
  // raises the event only on reaching another step.
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  onValueChanged.Invoke(world(), v);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clamped(v);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  // An empty range has no position to measure, so it counts as the start.
  if (minValue == maxValue) return 0.f;
  return Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::SetNormalizedValue(float n) {
  SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(n));
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  // Position along the slider measured in layout axes (x right, y down).
  float along = reversed() ? 1.f - n : n;
  // One edge stays at the slider's start and the other moves. As y runs down, BottomToTop at 0.25
  // spans y from 0.75 to 1.
  if (RectTransform* fill = fillRect.get()) {
    Vector2 mn{0, 0}, mx{1, 1};
    switch (direction) {
      case Direction::LeftToRight:
        mx.x = n;
        break;
      case Direction::RightToLeft:
        mn.x = 1.f - n;
        break;
      case Direction::TopToBottom:
        mx.y = n;
        break;
      case Direction::BottomToTop:
        mn.y = 1.f - n;
        break;
    }
    fill->anchorMin = mn;
    fill->anchorMax = mx;
  }
  // Equal anchors along the slider leave the handle's length there to its sizeDelta; across it,
  // the handle spans its parent.
  if (RectTransform* handle = handleRect.get()) {
    if (vertical()) {
      handle->anchorMin = {0.f, along};
      handle->anchorMax = {1.f, along};
    } else {
      handle->anchorMin = {along, 0.f};
      handle->anchorMax = {along, 1.f};
    }
  }
}

RectTransform* Slider::DragArea() const {
  // Anchors are relative to the parent, so pointer positions must be measured in the parent of the
  // handle or fill to match what is drawn.
  for (RectTransform* part : {handleRect.get(), fillRect.get()}) {
    if (!part) continue;
    if (Transform* p = part->transform()->parent())
      if (auto* rt = p->gameObject()->GetComponent<RectTransform>()) return rt;
  }
  return gameObject()->GetComponent<RectTransform>();
}

void Slider::FollowPointer(Vector2 position) {
  RectTransform* area = DragArea();
  if (!area) return;
  Rect r = area->GetScreenRect();
  Vector2 p = position - grabOffset_;
  float t;
  if (vertical()) {
    if (r.height <= 0) return;
    t = (p.y - r.y) / r.height;
  } else {
    if (r.width <= 0) return;
    t = (p.x - r.x) / r.width;
  }
  // With an area at x 100 and 200 wide, a pointer at 150 gives 0.25, or 0.75 on a reversed slider.
  t = Mathf::Clamp01(t);
  SetNormalizedValue(reversed() ? 1.f - t : t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  grabOffset_ = {};
  // Grabbing the handle keeps it under the pointer where it was taken instead of jumping.
  if (RectTransform* handle = handleRect.get()) {
    Rect h = handle->GetScreenRect();
    if (handle->gameObject()->activeInHierarchy() && h.Contains(e.position)) {
      // Pressed at 154 with its centre at 150, the handle has an offset of 4, so a drag to 174
      // counts as 170. The press itself leaves the value alone.
      grabOffset_ = e.position - h.center();
      if (vertical())
        grabOffset_.x = 0;
      else
        grabOffset_.y = 0;
      return;
    }
  }
  FollowPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
  if (IsInteractable()) FollowPointer(e.position);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // The limits are public and may have changed since the value was stored; no event is raised for
  // this.
  value_ = Clamped(value_);
  UpdateVisuals();
}

void Slider::LateUpdate() {
  Selectable::LateUpdate();
  UpdateVisuals();
}

}  // namespace carcity
