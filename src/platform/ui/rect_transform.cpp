/*
 * Places UI objects on screen by climbing to the root Canvas and then laying out each rectangle
 * inside its parent's. ComputeUiLayout does this afresh on each call from size, TryGetFrame and
 * GetScreenRect, so a changed anchor, scale or parent counts at once.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.h"

namespace carcity {

namespace {

Vector2 Mul(Vector2 a, Vector2 b) {
  return {a.x * b.x, a.y * b.y};
}

Vector2 PivotOf(const GameObject* go) {
  auto* rt = go->GetComponent<RectTransform>();
  return rt ? rt->pivot : Vector2{0.5f, 0.5f};
}

bool IsUiParent(const GameObject* go) {
  return go->GetComponent<RectTransform>() || go->GetComponent<Canvas>();
}

}  // namespace

bool ComputeUiLayout(const GameObject* go, UiFrame& frame, Vector2& size) {
  if (auto* c = go->GetComponent<Canvas>(); c && c->isRootCanvas()) {
    float s = c->scaleFactor();
    Vector2 screen = c->screenSize();
    size = screen / s;
    // The origin is the canvas pivot in pixels. On a 1920x1080 screen with scale 2 and a centred
    // pivot, size is 960x540 and origin (960, 540), so local (-480, -270) lands on pixel (0, 0).
    frame.origin = Mul(screen, PivotOf(go));
    frame.scale = {s, s};
    return true;
  }
  auto* rt = go->GetComponent<RectTransform>();
  if (!rt) return false;
  // Ancestors with neither a RectTransform nor a Canvas are passed over, and their scale does not
  // count.
  Transform* p = go->transform()->parent();
  while (p && !IsUiParent(p->gameObject())) p = p->parent();
  if (!p) return false;
  UiFrame parentFrame;
  Vector2 parentSize;
  if (!ComputeUiLayout(p->gameObject(), parentFrame, parentSize)) return false;

  // Measured from the parent's pivot: a centred parent 200 wide spans -100 to 100. Anchors 0 to 1
  // with a sizeDelta of -20 then give a width of 180.
  Vector2 parentMin = -Mul(PivotOf(p->gameObject()), parentSize);
  Vector2 aMin = parentMin + Mul(parentSize, rt->anchorMin);
  Vector2 aMax = parentMin + Mul(parentSize, rt->anchorMax);
  size = (aMax - aMin) + rt->sizeDelta;
  Vector2 pivotPos = aMin + Mul(aMax - aMin, rt->pivot) + rt->anchoredPosition;
  Vector3 ls = go->transform()->localScale();
  // The pivot point is in the parent's units, so the object's own scale does not move it, only
  // what is measured from it.
  frame.origin = parentFrame.ToScreen(pivotPos);
  frame.scale = {parentFrame.scale.x * ls.x, parentFrame.scale.y * ls.y};
  return true;
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {};
  sizeDelta = {};
}

void RectTransform::Place(Vector2 anchor, Vector2 position, Vector2 size) {
  // The pivot moves too, so anchor (1, 1) with position (-10, -10) keeps the bottom-right corner
  // 10 units inside the parent's.
  anchorMin = anchorMax = pivot = anchor;
  anchoredPosition = position;
  sizeDelta = size;
}

Vector2 RectTransform::size() const {
  UiFrame f;
  Vector2 s;
  return ComputeUiLayout(gameObject(), f, s) ? s : sizeDelta;
}

Rect RectTransform::rect() const {
  Vector2 s = size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

bool RectTransform::TryGetFrame(UiFrame& frame) const {
  Vector2 s;
  return ComputeUiLayout(gameObject(), frame, s);
}

Rect RectTransform::GetScreenRect() const {
  UiFrame f;
  Vector2 s;
  if (!ComputeUiLayout(gameObject(), f, s)) return {};
  Vector2 a = f.ToScreen({-pivot.x * s.x, -pivot.y * s.y});
  Vector2 b = f.ToScreen({(1.f - pivot.x) * s.x, (1.f - pivot.y) * s.y});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const {
  UiFrame f;
  // Inverts ToScreen, which a zero scale makes impossible; `local` is then left untouched.
  if (!TryGetFrame(f) || f.scale.x == 0.f || f.scale.y == 0.f) return false;
  local = {(screen.x - f.origin.x) / f.scale.x, (screen.y - f.origin.y) / f.scale.y};
  return true;
}

Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  // Does not stop at the first Canvas, so the outermost of nested ones is returned.
  for (Transform* t = transform(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
  return found;
}

}  // namespace carcity
