#pragma once
// The garage's paint shop: the ChangeColor component on the selector's object with every car's
// materials, the built-in liveries, plates and decals, the neon patch under each car, the plate
// text on each plate, the spray particles, and the paint panel with its two sections and the
// menu button that opens it ("PaintMenuButton").
#include "content/garage_parts.h"

namespace carcity {

class ChangeColor;

ChangeColor* BuildPaintPanels(World& world, GarageParts& parts);

}  // namespace carcity
