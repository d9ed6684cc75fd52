#pragma once
// Pointer events of the UI, one EventSystem per scene (driven by UiSystem, see ui_system.h). Each
// frame it takes the mouse's left button (pointer -1) and each real touch (its finger id) as
// separate pointers, finds the topmost raycast-target Graphic under each, and sends enter, exit,
// down, up, click and drag events (pointer_events.h). A click is a press and a release on the same
// object. The object last pressed that has a select receiver is the selected one; it gets the
// frame's input first (text fields type there).
#include <map>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/pointer_events.h"

namespace carcity {

class EventSystem : public Component {
  CARCITY_COMPONENT_NO_METHODS(EventSystem)
 public:
  float dragThreshold = 10.f;  // pixels a pointer moves before a drag begins

  // The scene's active EventSystem (the first one enabled), or null.
  static EventSystem* current(World& world);

  // Whether the pointer (-1 the mouse, else a finger id) was over a UI object this frame.
  bool IsPointerOverGameObject(int pointerId = PointerEventData::kMouseLeft) const;
  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* go);

  // Objects whose raycast-target graphics are under a window pixel position, topmost first.
  std::vector<GameObject*> RaycastAll(Vector2 screenPosition) const;

  // One frame of UI events.
  void Process();

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Pointer {
    PointerEventData data;
    Ref<GameObject> enter, press, rawPress, drag, hit;
    bool held = false;
    bool seen = false;
  };
  void Step(Pointer& p, Vector2 position, bool pressed, bool released, bool canceled);
  void Press(Pointer& p, GameObject* hit);
  void Drag(Pointer& p);
  void Release(Pointer& p, GameObject* hit, bool canceled);
  void Leave(Pointer& p);
  void HandleEnterExit(Pointer& p, GameObject* now);
  PointerEventData& Fill(Pointer& p);

  std::map<int, Pointer> pointers_;
  Ref<GameObject> selected_;
  bool selecting_ = false;
  bool processing_ = false;
  bool forgetPointers_ = false;  // disabled while processing: forget them when done
};

}  // namespace carcity
