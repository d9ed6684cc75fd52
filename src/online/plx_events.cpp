/*
 * Creates each World's shared event set and vehicle platform on first request, so that subscribers
 * and raisers meet on the same object, and puts timed lines on the info label.
 */
#include "online/plx_events.h"

#include "platform/core/world.h"
#include "platform/ui/text.h"

namespace carcity {

PlxEvents& PlxEvents::Of(World& world) {
  if (auto* e = world.service<PlxEvents>()) return *e;
  return *world.SetService(std::make_shared<PlxEvents>());
}

VehiclePlatform& VehiclePlatform::Of(World& world) {
  if (auto* p = world.service<VehiclePlatform>()) return *p;
  return *world.SetService(std::make_shared<VehiclePlatform>());
}

void VehiclePlatform::ShowInfo(World& world, const std::string& text, float seconds) {
  infoText = text;
  // Only the deadline is stored; this call does not wait for it.
  infoUntil = world.time().time + seconds;
  if (Text* t = infoLabel.get()) t->SetText(text);
}

}  // namespace carcity
