#pragma once
// The World's settings store, as the game's components reach it.
#include "platform/core/world.h"
#include "platform/store/settings_store.h"

namespace carcity {

// The store installed on the World; a World without one gets an in-memory store on first use
// (headless tests, tools), so reading and writing always work.
SettingsStore& Prefs(World& world);

}  // namespace carcity
