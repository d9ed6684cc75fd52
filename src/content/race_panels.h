#pragma once
// The garage's track list panel with its loading screen, and the way to the main menu.
#include "content/garage_parts.h"

namespace carcity {

void BuildRacePanels(World& world, GarageParts& parts);

// The loading screen on its own canvas above everything: a dark panel with a filling bar. The
// LoadingScreen component goes on `holder`.
class LoadingScreen;
LoadingScreen* BuildLoadingScreen(World& world, GameObject* holder);

}  // namespace carcity
