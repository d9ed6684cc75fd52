/*
 * Turns touches inside on-screen rectangles into the input service's external axes and buttons,
 * rewritten in full each frame.
 */
#include "presentation/touch_pedals.h"

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"

namespace carcity {

void TouchPedals::Update() {
  Input* in = world().service<Input>();
  if (!in) return;
  // A control that is unset or hidden counts as released. Any one live touch inside the rectangle
  // is enough, so several controls can be held at once.
  auto held = [&](const Ref<RectTransform>& r) {
    if (!r || !r->gameObject()->activeInHierarchy()) return false;
    Rect rect = r->GetScreenRect();
    for (const Touch& t : in->touches())
      if (t.phase != Touch::Phase::Ended && t.phase != Touch::Phase::Canceled &&
          rect.Contains(t.position))
        return true;
    return false;
  };
  // Opposite controls cancel: Gas and Brake together give 1 - 1 = 0.
  float v = (held(Gas) ? 1.f : 0.f) - (held(Brake) ? 1.f : 0.f);
  float h = (held(Right) ? 1.f : 0.f) - (held(Left) ? 1.f : 0.f);
  in->SetExternalAxis("Vertical", v);
  in->SetExternalAxis("Horizontal", h);
  in->SetExternalButton("Handbrake", held(Handbrake));
  in->SetExternalButton("Nitro", held(Nitro));
}

// Update no longer runs once disabled, so held values are released here.
void TouchPedals::OnDisable() {
  if (Input* in = world().service<Input>()) {
    in->SetExternalAxis("Vertical", 0);
    in->SetExternalAxis("Horizontal", 0);
    in->SetExternalButton("Handbrake", false);
    in->SetExternalButton("Nitro", false);
  }
}

}  // namespace carcity
