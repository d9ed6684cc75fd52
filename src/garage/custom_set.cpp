/*
 * Reads the saved head item and body colour once, at start, and applies them to the model, using
 * entry 0 for both when there is no profile store.
 */
#include "garage/custom_set.h"

#include "platform/core/world.h"
#include "platform/render/material.h"
#include "profile/save_manager.h"

namespace carcity {

CARCITY_FIELDS(CustomSet, .Add("iHead", &CustomSet::iHead).Add("iColor", &CustomSet::iColor))

void CustomSet::Start() {
  SaveManager* s = SaveManager::instance(world());
  iHead = s ? s->customHead : 0;
  iColor = s ? s->customBody : 0;
  if (iHead > 0 && iHead < static_cast<int>(HeadElements.size()))
    if (GameObject* item = HeadElements[static_cast<size_t>(iHead)].get()) item->SetActive(true);
  // A saved colour beyond this model's list leaves the material as it is.
  if (ColorBody && iColor >= 0 && iColor < static_cast<int>(colorMas.size()))
    ColorBody->SetColor("_Color", colorMas[static_cast<size_t>(iColor)]);
}

}  // namespace carcity
