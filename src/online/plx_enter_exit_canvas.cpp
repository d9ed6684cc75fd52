/*
 * Announces the panel switch to the world's events when enabled, shows it only with mobile input,
 * and on each update makes the in-car and on-foot panels match displayType, which the manager sets
 * from outside.
 */
#include "online/plx_enter_exit_canvas.h"

#include "online/plx_events.h"
#include "platform/core/world.h"
#include "platform/ui/event_system.h"

namespace carcity {

CARCITY_FIELDS(Plx_EnterExitCharacterUICanvas,
               .Add("displayType", [](const Plx_EnterExitCharacterUICanvas& c) {
                 return static_cast<int>(c.displayType);
               }))

void Plx_EnterExitCharacterUICanvas::OnEnable() {
  PlxEvents::Of(world()).OnPlxPlayerCanvasSpawned.Raise(this);
}

void Plx_EnterExitCharacterUICanvas::Start() {
  gameObject()->SetActive(VehiclePlatform::Of(world()).mobileInput);
  if (!world().FindObjectOfType<EventSystem>(true))
    world().CreateGameObject("EventSystem")->AddComponent<EventSystem>();
}

void Plx_EnterExitCharacterUICanvas::Update() {
  bool driving = displayType == DisplayType::InVehicle;
  // SetActive is called only on a mismatch, so a panel already in the right state is left alone.
  if (GameObject* in = UisInVehicle.get(); in && in->activeSelf() != driving)
    in->SetActive(driving);
  if (GameObject* foot = UisOnFoot.get(); foot && foot->activeSelf() == driving)
    foot->SetActive(!driving);
}

}  // namespace carcity
