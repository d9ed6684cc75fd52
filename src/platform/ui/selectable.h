#pragma once
// Base of the controls the player uses (Button, Slider, Toggle, InputField): the interactable
// switch and the colour tint of the target graphic for the normal, highlighted (pointer over),
// pressed and disabled states.
#include "platform/core/component.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"

namespace carcity {

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // none: the Graphic on the same object
  Color normalColor = Color::white();
  Color highlightedColor{0.961f, 0.961f, 0.961f, 1.f};
  Color pressedColor{0.784f, 0.784f, 0.784f, 1.f};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};

  // Interactable, and the component active and enabled.
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }
  bool isSelected() const { return selected_; }
  Graphic* target() const;

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerEnter(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnEnable() override { UpdateTint(); }
  void OnDisable() override;
  void LateUpdate() override { UpdateTint(); }

 protected:
  void UpdateTint();

 private:
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool selected_ = false;
};

}  // namespace carcity
