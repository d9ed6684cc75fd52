#include "platform/ui/ui_system.h"

#include "platform/render/scene_render.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_walk.h"

namespace carcity {

void UiSystem::UiEvents(World& world) {
  if (EventSystem* es = EventSystem::current(world)) es->Process();
}

UiSystem* InstallUi(World& world) {
  UiSystem* ui = world.service<UiSystem>();
  if (!ui) {
    ui = world.SetService(std::make_shared<UiSystem>());
    world.AddSystem(ui);
  }
  if (!ui->hookedIntoRenderer) {
    if (RenderSystem* rs = world.service<RenderSystem>()) {
      rs->AddContributor([](World& w, FrameData& frame) { AppendUiDraws(w, frame.ui); });
      ui->hookedIntoRenderer = true;
    }
  }
  return ui;
}

void AppendUiDraws(World& world, std::vector<UiDraw>& out) {
  for (Graphic* g : GraphicsInDrawOrder(world)) {
    UiFrame frame;
    Vector2 size;
    if (ComputeUiLayout(g->gameObject(), frame, size)) g->AppendDraws(out, frame, size);
  }
}

}  // namespace carcity
