#pragma once
// For the player automation, which works the UI as a player would: find a control by name, move
// the scripted pointer to its centre, press and release there.
#include <string_view>

#include "platform/core/world.h"
#include "platform/math/vector.h"

namespace carcity {

// The centre of the object's screen rectangle in window pixels (origin top-left); false when the
// object is inactive or not laid out under an active Canvas.
bool ScreenCenterOf(World& world, GameObject* go, Vector2& out);

// An active object under an active Canvas, by name ("Buy") or by the end of its path below the
// roots ("Panel/Buy", "Canvas/Panel/Buy"). With several matches, the one drawn last (topmost).
GameObject* FindUiObject(World& world, std::string_view nameOrPath);

}  // namespace carcity
