/*
 * Finds the World's settings store, or installs an in-memory one that later calls then find.
 */
#include "profile/prefs.h"

#include <memory>

#include "platform/store/memory_settings_store.h"

namespace carcity {

SettingsStore& Prefs(World& world) {
  if (auto* s = world.service<SettingsStore>()) return *s;
  return *world.SetService<SettingsStore>(std::make_shared<MemorySettingsStore>());
}

}  // namespace carcity
