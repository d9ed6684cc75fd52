/*
 * Turns a World's cameras, detail groups, meshes, sprites and lights into one FrameData and passes
 * it to the renderer. A drawn frame runs Collect, which empties and refills the lists, and then
 * Renderer::Render. Draw items hold plain mesh and material pointers, so a frame is usable only
 * while the owners keep those objects alive. The camera's point and ray conversions go through
 * ToData, so they use the same matrices as drawing.
 */
#include "platform/render/scene_render.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "platform/core/tags_layers.h"
#include "platform/render/sprite_renderer.h"

namespace carcity {

// Copies on demand: while another holder shares the material (use_count 2 or more) this renderer
// switches to a copy and the other keeps the original. Later calls return that same copy until it
// is shared again. The returned pointer stays owned by the material field.
Material* MeshRenderer::ownMaterial() {
  if (!material) {
    material = std::make_shared<Material>();
  } else if (material.use_count() > 1) {
    material = std::make_shared<Material>(*material);
  }
  return material.get();
}

CameraData Camera::ToData(int width, int height) const {
  CameraData d;
  // At least one pixel each way, so w / h cannot divide by zero for an empty target. A 1600 x 900
  // view with orthographicSize 5 reaches 5 * 16 / 9, about 8.89, to each side.
  float w = std::max(1.f, width * rect.width), h = std::max(1.f, height * rect.height);
  if (orthographic) {
    float top = orthographicSize, right = orthographicSize * (w / h);
    d.proj = Matrix4x4::Ortho(-right, right, -top, top, nearClipPlane, farClipPlane);
  } else {
    d.proj = Matrix4x4::Perspective(fieldOfView, w / h, nearClipPlane, farClipPlane);
  }
  d.view = Matrix4x4::View(transform()->position(), transform()->rotation());
  d.position = transform()->position();
  d.clearColor = backgroundColor;
  d.clear = clearFlags;
  d.viewport = rect;
  d.cullingMask = cullingMask;
  d.target = targetTexture;
  d.bloom = bloom;
  return d;
}

Vector3 Camera::WorldToScreenPoint(Vector3 p, int width, int height) const {
  CameraData d = ToData(width, height);
  Vector3 view = d.view.MultiplyPoint3x4(p);
  Vector3 ndc = d.proj.MultiplyPoint(view);
  float vx = rect.x * width, vy = rect.y * height, vw = rect.width * width,
        vh = rect.height * height;
  // Clip space y points up while pixel rows go down, hence the minus: ndc.y = 1 lands on the
  // viewport's top edge. The z comes from view space, before the perspective divide, so it stays a
  // distance.
  return {vx + (ndc.x * 0.5f + 0.5f) * vw, vy + (0.5f - ndc.y * 0.5f) * vh, view.z};
}

Camera::Ray Camera::ScreenPointToRay(Vector2 screen, int width, int height) const {
  CameraData d = ToData(width, height);
  float vx = rect.x * width, vy = rect.y * height;
  float vw = std::max(1.f, rect.width * width), vh = std::max(1.f, rect.height * height);
  // Undoes the mapping of WorldToScreenPoint: in a full viewport 800 wide, x = 600 gives 600 / 800
  // * 2 - 1 = 0.5.
  float nx = (screen.x - vx) / vw * 2.f - 1.f, ny = 1.f - (screen.y - vy) / vh * 2.f;
  Matrix4x4 inv = (d.proj * d.view).inverse();
  Vector3 nearPoint = inv.MultiplyPoint({nx, ny, -1.f});
  Vector3 farPoint = inv.MultiplyPoint({nx, ny, 1.f});
  Vector3 dir = (farPoint - nearPoint).normalized();
  // When the two points give no direction, the camera's forward stands in, so the ray still points
  // somewhere.
  if (dir.sqrMagnitude() == 0) dir = transform()->forward();
  return {nearPoint, dir};
}

Camera* Camera::main(World& world) {
  for (Camera* c : world.FindObjectsOfType<Camera>())
    if (c->enabled() && c->gameObject()->tag == tags::MainCamera) return c;
  return nullptr;
}

void RenderSystem::Collect(World& world, FrameData& f) {
  f.cameras.clear();
  f.items.clear();
  f.lights.clear();
  f.ui.clear();
  f.quality = quality;
  f.ambient = settings.ambient;
  f.environment = settings.environment();
  f.fog = settings.fog;
  int width = renderer_->width(), height = renderer_->height();

  std::vector<Camera*> cams = world.FindObjectsOfType<Camera>();
  // A stable sort keeps cameras of equal depth in the order the World lists them.
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) {
    // Cameras that render into textures go first so the screen can show their output.
    if (bool(a->targetTexture) != bool(b->targetTexture)) return bool(a->targetTexture);
    return a->depth < b->depth;
  });
  for (Camera* c : cams)
    if (c->enabled()) {
      int tw = c->targetTexture ? c->targetTexture->width() : width;
      int th = c->targetTexture ? c->targetTexture->height() : height;
      f.cameras.push_back(c->ToData(tw, th));
    }

  // Detail groups first, so that each renderer knows its group and level.
  f.lodGroups.clear();
  std::unordered_map<const MeshRenderer*, std::pair<int, uint32_t>> lodOf;  // group, levels
  for (LodGroup* g : world.FindObjectsOfType<LodGroup>()) {
    if (!g->enabled() || g->levels.empty()) continue;
    LodGroupData d;
    d.centre = g->transform()->TransformPoint(g->localCentre);
    Vector3 scale = g->transform()->lossyScale();
    // The largest axis counts, and without its sign, so mirrored objects keep a positive size:
    // size 2 at scale (1, -3, 1) gives 6.
    d.size = g->size * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    d.levels = std::min(static_cast<int>(g->levels.size()), kMaxLodLevels);
    int index = static_cast<int>(f.lodGroups.size());
    for (int i = 0; i < d.levels; ++i) {
      d.screenHeight[i] = g->levels[static_cast<size_t>(i)].screenHeight;
      for (const auto& r : g->levels[static_cast<size_t>(i)].renderers)
        if (r) {
          // The first group to list a renderer keeps it, and later groups leave the entry
          // unchanged. Within that group the level bits add up: levels 0 and 2 give 1 | 4 = 5.
          auto& entry = lodOf.try_emplace(r.get(), index, 0u).first->second;
          if (entry.first == index) entry.second |= 1u << i;
        }
    }
    f.lodGroups.push_back(d);
  }

  for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
    if (!r->enabled() || !r->material) continue;
    auto* mf = r->gameObject()->GetComponent<MeshFilter>();
    if (!mf || !mf->mesh) continue;
    DrawItem item;
    item.mesh = mf->mesh.get();
    item.material = r->material.get();
    item.model = r->transform()->localToWorldMatrix();
    item.layer = r->gameObject()->layer;
    item.sortingOrder = r->sortingOrder;
    item.castShadows = r->castShadows;
    if (auto it = lodOf.find(r); it != lodOf.end()) {
      item.lodGroup = it->second.first;
      item.lodLevels = it->second.second;
    }
    f.items.push_back(item);
  }

  AddSprites(world, f);

  for (Light* l : world.FindObjectsOfType<Light>()) {
    if (!l->enabled()) continue;
    LightData d;
    d.type = l->type;
    d.color = l->color;
    d.intensity = l->intensity;
    d.position = l->transform()->position();
    d.direction = l->transform()->forward();
    d.range = l->range;
    d.spotAngle = l->spotAngle;
    d.shadows = l->shadows;
    f.lights.push_back(d);
  }
  // Contributors append to the lists filled above, as AddSkinned does with its items, so they must
  // not clear them.
  for (auto& c : contributors_) c(world, f);
}

void RenderSystem::Render(World& world) {
  if (!drawEveryFrame && !drawRequested_) return;
  // Cleared before collecting, so a request made by a contributor during this frame is kept for
  // the next one.
  drawRequested_ = false;
  Collect(world, frame_);
  renderer_->Render(frame_);
}

RenderSystem* InstallRenderer(World& world, std::shared_ptr<Renderer> renderer) {
  auto sys = std::make_shared<RenderSystem>(std::move(renderer));
  // The shared pointer goes to the service entry; AddSystem and the caller get plain pointers,
  // which do not keep the system alive.
  world.SetService<RenderSystem>(sys);
  world.AddSystem(sys.get());
  return sys.get();
}

}  // namespace carcity
