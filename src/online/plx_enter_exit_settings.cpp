/*
 * Fetches the settings on first use and keeps them as a service of the World, so later calls
 * return the same object without going back to the resources.
 */
#include "online/plx_enter_exit_settings.h"

#include "platform/core/world.h"

namespace carcity {

namespace {
// What the World keeps once the asset is loaded.
struct LoadedEnterExitSettings {
  std::shared_ptr<Plx_EnterExitSettings> settings;
};
}  // namespace

const Plx_EnterExitSettings& Plx_EnterExitSettings::Instance(World& world) {
  if (auto* loaded = world.service<LoadedEnterExitSettings>()) return *loaded->settings;
  auto s = world.resources().Load<Plx_EnterExitSettings>(kResourceName);
  if (!s) {
    world.log().Write(std::string("No ") + kResourceName + " in the resources: using the defaults");
    s = std::make_shared<Plx_EnterExitSettings>();
  }
  auto keep = std::make_shared<LoadedEnterExitSettings>();
  keep->settings = s;
  return *world.SetService(keep)->settings;
}

// Has to run before the first Instance call, which keeps its result and ignores an asset added
// later. Null registers the defaults.
void RegisterEnterExitSettings(World& world, std::shared_ptr<Plx_EnterExitSettings> settings) {
  if (!settings) settings = std::make_shared<Plx_EnterExitSettings>();
  world.resources().Add(Plx_EnterExitSettings::kResourceName, std::move(settings));
}

}  // namespace carcity
