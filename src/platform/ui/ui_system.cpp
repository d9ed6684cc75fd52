/*
 * Connects the UI to the world's frame: the system passes the UI step to the current EventSystem,
 * and a contributor registered with the renderer appends the canvases' draws. Drawing walks each
 * root canvas depth first and tags every record with stencil state, so that masks clip their
 * children and nested masks count upwards. Each mask undoes its own count after its subtree.
 */
#include "platform/ui/ui_system.h"

#include <variant>

#include "platform/render/scene_render.h"
#include "platform/ui/event_system.h"
#include "platform/ui/mask.h"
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
  // The flag keeps a repeated call from adding a second contributor, which would draw the UI
  // twice. Without a RenderSystem it stays false, so a later call tries again.
  if (!ui->hookedIntoRenderer) {
    if (RenderSystem* rs = world.service<RenderSystem>()) {
      rs->AddContributor([](World& w, FrameData& frame) { AppendUiDraws(w, frame.ui); });
      ui->hookedIntoRenderer = true;
    }
  }
  return ui;
}

namespace {

void SetStencil(std::vector<UiDraw>& out, size_t from, const UiStencil& st) {
  for (size_t i = from; i < out.size(); ++i) std::visit([&](auto& d) { d.stencil = st; }, out[i]);
}

// One object and its subtree, `depth` masks deep (the walk of ui_walk.h, with masks).
void AppendObject(GameObject* go, int depth, std::vector<UiDraw>& out) {
  if (!go->activeSelf() || go->destroyed()) return;
  if (auto* c = go->GetComponent<Canvas>(); c && !c->enabled()) return;
  Mask* mask = go->GetComponent<Mask>();
  // A mask that is not masking has no shape, and its graphic is drawn like an ordinary one.
  Graphic* shape = mask && mask->masking() ? mask->graphic() : nullptr;
  size_t shapeFrom = 0, shapeTo = 0;
  for (Graphic* g : go->GetComponents<Graphic>()) {
    if (!g->enabled()) continue;
    UiFrame frame;
    Vector2 size;
    if (!ComputeUiLayout(go, frame, size)) continue;
    size_t from = out.size();
    g->AppendDraws(out, frame, size);
    if (g == shape) {
      // Where the shape shows inside the masks above, the stencil goes up by one.
      SetStencil(out, from,
                 {UiStencilCompare::Equal, depth, UiStencilOp::Increment, mask->showMaskGraphic});
      shapeFrom = from;
      shapeTo = out.size();
    } else {
      std::shared_ptr<Material> m = g->MaterialForRendering(depth);
      SetStencil(out, from, StencilOf(m.get()));
    }
  }
  // A mask at depth 0 raises the stencil to 1 and its children are drawn at depth 1. At 255 the
  // count stops, and the undo step below is skipped too.
  int childDepth = shape && depth < 255 ? depth + 1 : depth;
  std::vector<Transform*> children = go->transform()->children();
  for (Transform* child : children) AppendObject(child->gameObject(), childDepth, out);
  if (shape && childDepth > depth) {
    // The shape again, taking its one away, so that what follows sees the stencil as before.
    for (size_t i = shapeFrom; i < shapeTo; ++i) {
      // Copied out first, since push_back may reallocate the vector that out[i] lives in.
      UiDraw d = out[i];
      std::visit(
          [&](auto& x) {
            x.stencil = {UiStencilCompare::Equal, childDepth, UiStencilOp::Decrement, false};
          },
          d);
      out.push_back(std::move(d));
    }
  }
}

}  // namespace

void AppendUiDraws(World& world, std::vector<UiDraw>& out) {
  for (Canvas* c : RootCanvasesInDrawOrder(world)) AppendObject(c->gameObject(), 0, out);
}

}  // namespace carcity
