#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>

#include "platform/render/pbr_shading.h"

namespace carcity {

float LodScreenHeight(const LodGroupData& group, const CameraData& camera) {
  // proj(1, 1) is 1 / tan(half the view angle) for a perspective camera and 1 / half the view's
  // height for an orthographic one (whose proj(3, 3) is 1).
  float scale = camera.proj.at(1, 1);
  if (camera.proj.at(3, 3) != 0) return group.size * scale * 0.5f;
  // Distance along the view (which looks down +Z); an object round the camera is as large as
  // it can be.
  float dist = std::fabs(camera.view.MultiplyPoint3x4(group.centre).z);
  if (dist < 1e-3f) return 1e6f;
  return group.size * scale / (2 * dist);
}

int LodLevel(const LodGroupData& group, const CameraData& camera) {
  int levels = std::clamp(group.levels, 1, kMaxLodLevels);
  float h = LodScreenHeight(group, camera);
  for (int i = 0; i < levels - 1; ++i)
    if (h >= group.screenHeight[i]) return i;
  return levels - 1;
}

bool DrawnAtLod(const FrameData& frame, const DrawItem& item, const CameraData& camera) {
  if (item.lodGroup < 0 || item.lodGroup >= static_cast<int>(frame.lodGroups.size())) return true;
  int level = LodLevel(frame.lodGroups[static_cast<size_t>(item.lodGroup)], camera);
  return (item.lodLevels >> level) & 1u;
}

namespace {

// The six planes of what a camera sees, each (normal, offset) with the inside where
// dot(normal, p) + offset >= 0, from the rows of its projection x view.
struct ViewPlanes {
  Vector4 planes[6];

  explicit ViewPlanes(const CameraData& camera) {
    Matrix4x4 m = camera.proj * camera.view;
    auto row = [&](int r) { return Vector4{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
    Vector4 w = row(3);
    for (int axis = 0; axis < 3; ++axis) {
      Vector4 a = row(axis);
      planes[axis * 2] = {w.x + a.x, w.y + a.y, w.z + a.z, w.w + a.w};
      planes[axis * 2 + 1] = {w.x - a.x, w.y - a.y, w.z - a.z, w.w - a.w};
    }
  }
  // Whether a sphere is wholly outside one of the planes.
  bool Outside(Vector3 centre, float radius) const {
    for (const Vector4& p : planes) {
      float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
      if (p.x * centre.x + p.y * centre.y + p.z * centre.z + p.w < -radius * len) return true;
    }
    return false;
  }
};

}  // namespace

std::vector<const DrawItem*> BuildDrawList(const FrameData& frame, const CameraData& camera) {
  const ViewPlanes view(camera);
  // Each group's level once per camera.
  std::vector<int> levels;
  levels.reserve(frame.lodGroups.size());
  for (const auto& g : frame.lodGroups) levels.push_back(LodLevel(g, camera));
  struct Entry {
    const DrawItem* item;
    int queue;
    float depth;
    float reach;  // the far side of the item's bounds along the view
  };
  std::vector<Entry> entries;
  entries.reserve(frame.items.size());
  for (const auto& it : frame.items) {
    if (!it.mesh || !it.material || it.mesh->indices.empty()) continue;
    if (it.layer < 0 || it.layer > 31 || !(camera.cullingMask & (1u << it.layer))) continue;
    if (it.lodGroup >= 0 && it.lodGroup < static_cast<int>(levels.size()) &&
        !((it.lodLevels >> levels[static_cast<size_t>(it.lodGroup)]) & 1u))
      continue;
    Vector3 centre{it.model.at(0, 3), it.model.at(1, 3), it.model.at(2, 3)};
    float depth = camera.view.MultiplyPoint3x4(centre).z;
    // The bounding sphere in the world.
    Bounds b = it.mesh->bounds();
    float scale =
        std::max({Vector3{it.model.at(0, 0), it.model.at(1, 0), it.model.at(2, 0)}.magnitude(),
                  Vector3{it.model.at(0, 1), it.model.at(1, 1), it.model.at(2, 1)}.magnitude(),
                  Vector3{it.model.at(0, 2), it.model.at(1, 2), it.model.at(2, 2)}.magnitude()});
    Vector3 mid = it.model.MultiplyPoint3x4(b.center());
    float radius = b.size().magnitude() * 0.5f * scale;
    // Nothing of it in view: not drawn. A mesh the GPU poses may reach past its bind pose's
    // bounds, so it is always drawn.
    if (!it.skin && view.Outside(mid, radius)) continue;
    float reach = depth;
    if (it.material->queue() < kFirstSortedQueue) {
      // Opaque items go near to far by their far side, so that small things in front (a car)
      // hide the pixels of big ones behind (the room) before those are shaded.
      reach = camera.view.MultiplyPoint3x4(mid).z + radius;
    }
    entries.push_back({&it, it.material->queue(), depth, reach});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.item->sortingOrder != b.item->sortingOrder)
      return a.item->sortingOrder < b.item->sortingOrder;
    if (a.queue >= kFirstSortedQueue) return a.depth > b.depth;
    return a.reach < b.reach;
  });
  std::vector<const DrawItem*> out;
  out.reserve(entries.size());
  for (const auto& e : entries) out.push_back(e.item);
  return out;
}

std::vector<LightData> SelectLights(const std::vector<LightData>& lights, Vector3 cameraPos,
                                    int pixelLightCount) {
  std::vector<const LightData*> directional, local;
  for (const auto& l : lights) {
    if (l.intensity <= 0) continue;
    (l.type == LightType::Directional ? directional : local).push_back(&l);
  }
  auto brightness = [](const LightData* l) {
    return (l->color.r + l->color.g + l->color.b) * l->intensity;
  };
  std::stable_sort(directional.begin(), directional.end(),
                   [&](auto* a, auto* b) { return brightness(a) > brightness(b); });
  std::stable_sort(local.begin(), local.end(), [&](auto* a, auto* b) {
    return (a->position - cameraPos).sqrMagnitude() < (b->position - cameraPos).sqrMagnitude();
  });
  std::vector<LightData> out;
  for (auto* l : directional)
    if (out.size() < static_cast<size_t>(kMaxLights)) out.push_back(*l);
  int locals = 0;
  for (auto* l : local) {
    if (out.size() >= static_cast<size_t>(kMaxLights) || locals >= pixelLightCount) break;
    out.push_back(*l);
    ++locals;
  }
  return out;
}

Color LightArriving(const LightData& light, Vector3 position, Vector3* toLight) {
  Color c = light.color * light.intensity;
  c.a = 1;
  if (light.type == LightType::Directional) {
    Vector3 d = (-light.direction).normalized();
    *toLight = d.sqrMagnitude() > 0 ? d : Vector3::up();
    return c;
  }
  Vector3 d = light.position - position;
  float dist = d.magnitude();
  *toLight = dist > 1e-6f ? d / dist : Vector3::up();
  float range = std::max(light.range, 1e-3f);
  float f = Mathf::Clamp01(1.f - (dist / range) * (dist / range));
  float atten = f * f;
  if (light.type == LightType::Spot) {
    float half = Mathf::Clamp(light.spotAngle, 1.f, 179.f) * 0.5f * Mathf::Deg2Rad;
    float cosOuter = std::cos(half), cosInner = std::cos(half * 0.8f);
    float cd = Vector3::Dot(-*toLight, light.direction.normalized());
    atten *= Mathf::SmoothStep(0.f, 1.f, (cd - cosOuter) / std::max(cosInner - cosOuter, 1e-4f));
  }
  return {c.r * atten, c.g * atten, c.b * atten, 1};
}

namespace {
// Lamps are small, not points: no highlight is sharper than this, so a mirror-like paint shows
// a lamp as a bright spot rather than a single blinding pixel.
constexpr float kMinLightRoughness = 0.18f;
}  // namespace

SurfaceLight ShadeSurface(const std::vector<LightData>& lights, const Environment& env,
                          const SurfaceInput& in) {
  float rough = 1.f - Mathf::Clamp01(in.glossiness), metal = Mathf::Clamp01(in.metallic);
  rough = std::max(rough, 0.04f);
  float coat = Mathf::Clamp01(in.clearCoat);
  Vector3 n = in.normal.normalized();
  Vector3 v = (in.cameraPos - in.position).normalized();
  float ndv = std::max(Vector3::Dot(n, v), 1e-4f);
  const Color& albedo = in.albedo;
  float f0[3] = {0.04f + (albedo.r - 0.04f) * metal, 0.04f + (albedo.g - 0.04f) * metal,
                 0.04f + (albedo.b - 0.04f) * metal};
  // The coat reflects a little at the front and a lot at grazing angles; what it reflects does
  // not reach the paint below.
  const float coatRough = kClearCoatRoughness;
  float coatF = coat * (0.04f + 0.96f * Pow5(1 - ndv));
  float under = 1 - coatF;

  // The highlight's light that a single bounce misses on rough metal comes back (energy
  // compensation), so rough metal is not darker than polished.
  Vector2 ab = EnvironmentBrdf(ndv, rough);
  float comp[3];
  for (int c = 0; c < 3; ++c) comp[c] = 1 + f0[c] * (1 / std::max(ab.x + ab.y, 1e-3f) - 1);
  Color diffuse{0, 0, 0, 1}, specular{0, 0, 0, 0};
  const size_t highlights = RoughDielectric(rough, metal, coat) ? 1 : lights.size();
  for (size_t li = 0; li < lights.size(); ++li) {
    const LightData& l = lights[li];
    Vector3 toLight;
    Color arriving = LightArriving(l, in.position, &toLight);
    float ndl = Vector3::Dot(n, toLight);
    if (ndl <= 0) continue;
    arriving = arriving * ndl;
    diffuse = diffuse + arriving;
    if (li >= highlights) continue;
    for (int c = 0; c < 3; ++c) {
      float s =
          GgxSpecular(n, v, toLight, std::max(rough, kMinLightRoughness), f0[c]) * comp[c] * under;
      if (coat > 0)
        s += GgxSpecular(n, v, toLight, std::max(coatRough, kMinLightRoughness), 0.04f) * coat;
      (&specular.r)[c] += (&arriving.r)[c] * s;
    }
  }
  // Image-based light: the environment's irradiance for the diffuse part, its reflection along
  // the mirrored view, weighted by the integrated reflectance.
  Vector3 r = n * (2 * Vector3::Dot(n, v)) - v;
  Color irr = env.Diffuse(n);
  Color refl = env.Radiance(r, rough);
  float specE[3];
  for (int c = 0; c < 3; ++c) {
    specE[c] = (f0[c] * ab.x + ab.y) * comp[c];
    (&specular.r)[c] += (&refl.r)[c] * specE[c] * under;
  }
  if (coat > 0) {
    Color coatRefl = env.Radiance(r, coatRough);
    specular = specular + coatRefl * coatF;
  }
  // Diffuse light is what the highlight leaves over, none for metal.
  float keep = (1.f - metal) * under;
  for (int c = 0; c < 3; ++c)
    (&diffuse.r)[c] = ((&diffuse.r)[c] + (&irr.r)[c]) * keep * (1 - specE[c]);
  diffuse.a = 1;
  specular.a = 0;
  return {diffuse, specular};
}

SurfaceLight ShadeSurface(const std::vector<LightData>& lights, Color ambient, Vector3 position,
                          Vector3 normal, Vector3 cameraPos, Color albedo, float glossiness,
                          float metallic) {
  SurfaceInput in;
  in.position = position;
  in.normal = normal;
  in.cameraPos = cameraPos;
  in.albedo = albedo;
  in.glossiness = glossiness;
  in.metallic = metallic;
  return ShadeSurface(lights, Environment::FromAmbient(ambient), in);
}

}  // namespace carcity
