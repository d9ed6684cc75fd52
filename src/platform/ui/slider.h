#pragma once
// A value between minValue and maxValue, set by code or by pressing and dragging along it. The
// fill rectangle stretches from the start to the value, the handle sits at the value; both are
// laid out inside their parents by anchors.
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace carcity {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  CARCITY_COMPONENT(Slider)
 public:
  enum class Direction { LeftToRight, RightToLeft, TopToBottom, BottomToTop };

  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  float minValue = 0.f;
  float maxValue = 1.f;
  bool wholeNumbers = false;
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  // Clamps to [minValue, maxValue] (rounds with wholeNumbers); onValueChanged when it changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float n);

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
  void OnEnable() override;
  void LateUpdate() override;

 private:
  float Clamped(float v) const;
  void UpdateVisuals();
  void FollowPointer(Vector2 position);
  RectTransform* DragArea() const;
  bool vertical() const {
    return direction == Direction::TopToBottom || direction == Direction::BottomToTop;
  }
  bool reversed() const {
    return direction == Direction::RightToLeft || direction == Direction::BottomToTop;
  }

  float value_ = 0.f;
  Vector2 grabOffset_;
};

}  // namespace carcity
