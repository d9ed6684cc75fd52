/*
 * Finds a UI object by name or path ending and reports the centre of its screen rectangle. The
 * search uses the drawing walk, so it meets objects in the order they are drawn.
 */
#include "platform/ui/ui_automation.h"

#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_walk.h"

namespace carcity {

namespace {

// Whether the path of `go` ends with the segments of `path` ("A/B" matches ".../A/B").
bool PathEndsWith(GameObject* go, std::string_view path) {
  // Compares from the last segment upwards: for "Panel/Buy" the object must be named Buy and its
  // parent Panel. Running out of parents before segments is a mismatch.
  Transform* t = go->transform();
  while (true) {
    size_t slash = path.rfind('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!t || t->gameObject()->name != last) return false;
    if (slash == std::string_view::npos) return true;
    path = path.substr(0, slash);
    t = t->parent();
  }
}

bool UnderActiveCanvas(GameObject* go) {
  // The nearest root canvas decides; canvases nested below it are passed over.
  for (Transform* t = go->transform(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->isRootCanvas())
      return c->isActiveAndEnabled();
  return false;
}

}  // namespace

bool ScreenCenterOf(World& world, GameObject* go, Vector2& out) {
  if (!go || go->destroyed() || !go->activeInHierarchy() || !UnderActiveCanvas(go)) return false;
  auto* rt = go->GetComponent<RectTransform>();
  if (!rt) return false;
  UiFrame frame;
  if (!rt->TryGetFrame(frame)) return false;
  out = rt->GetScreenRect().center();
  return true;
}

GameObject* FindUiObject(World& world, std::string_view nameOrPath) {
  if (nameOrPath.empty()) return nullptr;
  GameObject* found = nullptr;
  ForEachUiObject(world, [&](GameObject* go) {
    // Later matches overwrite earlier ones, which leaves the one drawn last.
    if (PathEndsWith(go, nameOrPath)) found = go;
  });
  return found;
}

}  // namespace carcity
