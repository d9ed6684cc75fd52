#pragma once
// Hooks the UI into the frame: pointer events at the frame's UI step (the scene's EventSystem) and
// the canvases' drawing into the renderer's frame.
#include <vector>

#include "platform/core/world.h"
#include "platform/render/render_types.h"

namespace carcity {

class UiSystem : public System {
 public:
  void UiEvents(World& world) override;
  bool hookedIntoRenderer = false;
};

// Registers the UiSystem (owned by the World as a service) and, when the World has a
// RenderSystem, adds the UI to what it draws. Safe to call again, e.g. after InstallRenderer.
UiSystem* InstallUi(World& world);

// What the active canvases draw, canvases in sortingOrder, each in hierarchy order, with the
// stencil state of their masks (platform/ui/mask.h).
void AppendUiDraws(World& world, std::vector<UiDraw>& out);

}  // namespace carcity
