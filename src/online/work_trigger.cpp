/*
 * Switches the work button from trigger events: each entry sets it by who came in, each exit turns
 * it off. The button is found by tag when first needed and then remembered.
 */
#include "online/work_trigger.h"

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"

namespace carcity {

CARCITY_FIELDS(WorkTrigger, .Add("buttonShown", &WorkTrigger::buttonShown))

bool IsLocalPlayerPart(const GameObject* go) {
  // Climbs from the object itself up to the root; a null object skips the loop and gives false.
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (t->gameObject()->tag == WorkTrigger::kLocalPlayerTag) return true;
  return false;
}

GameObject* WorkTrigger::Button() {
  if (GameObject* b = workButton.get()) return b;
  // Switched-off objects are searched too, since the button is hidden most of the time it is
  // looked for.
  for (const auto& go : world().objects())
    if (!go->destroyed() && go->tag == kWorkButtonTag) {
      workButton = go.get();
      return go.get();
    }
  return nullptr;
}

bool WorkTrigger::buttonShown() const {
  GameObject* b = workButton.get();
  return b && b->activeSelf();
}

void WorkTrigger::Start() {
  Button();
}

void WorkTrigger::OnTriggerEnter(Collider* other) {
  GameObject* b = Button();
  if (!b || !other) return;
  b->SetActive(IsLocalPlayerPart(other->gameObject()));
}

void WorkTrigger::OnTriggerExit(Collider* other) {
  if (GameObject* b = Button()) b->SetActive(false);
}

}  // namespace carcity
