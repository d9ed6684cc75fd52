/*
 * Visits the UI's objects depth first, parents before children, and gathers their enabled graphics
 * in that order. Inactive or destroyed objects and disabled canvases end the walk for their whole
 * subtree.
 */
#include "platform/ui/ui_walk.h"

namespace carcity {

namespace {

void Visit(GameObject* go, const std::function<void(GameObject*)>& fn) {
  if (!go->activeSelf() || go->destroyed()) return;
  if (auto* c = go->GetComponent<Canvas>(); c && !c->enabled()) return;
  // The object is visited before its children are read, so children the callback adds here are
  // visited too.
  fn(go);
  // A callback may reparent; walk a copy of the children.
  std::vector<Transform*> children = go->transform()->children();
  for (Transform* child : children) Visit(child->gameObject(), fn);
}

}  // namespace

void ForEachUiObject(World& world, const std::function<void(GameObject*)>& fn) {
  for (Canvas* c : RootCanvasesInDrawOrder(world)) Visit(c->gameObject(), fn);
}

std::vector<Graphic*> GraphicsInDrawOrder(World& world) {
  std::vector<Graphic*> out;
  ForEachUiObject(world, [&](GameObject* go) {
    for (Graphic* g : go->GetComponents<Graphic>())
      if (g->enabled()) out.push_back(g);
  });
  return out;
}

}  // namespace carcity
