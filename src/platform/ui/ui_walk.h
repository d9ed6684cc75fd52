#pragma once
// The UI in drawing order: root canvases by sortingOrder, each object before its children,
// children in sibling order. Only active objects; a disabled Canvas hides its whole hierarchy.
// The last graphic drawn is the topmost one under the pointer.
#include <functional>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace carcity {

void ForEachUiObject(World& world, const std::function<void(GameObject*)>& fn);
// Active, enabled graphics in drawing order.
std::vector<Graphic*> GraphicsInDrawOrder(World& world);

}  // namespace carcity
