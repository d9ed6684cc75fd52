#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>

namespace carcity {

std::vector<const DrawItem*> BuildDrawList(const FrameData& frame, const CameraData& camera) {
  struct Entry {
    const DrawItem* item;
    int queue;
    float depth;
  };
  std::vector<Entry> entries;
  entries.reserve(frame.items.size());
  for (const auto& it : frame.items) {
    if (!it.mesh || !it.material || it.mesh->indices.empty()) continue;
    if (it.layer < 0 || it.layer > 31 || !(camera.cullingMask & (1u << it.layer))) continue;
    Vector3 centre{it.model.at(0, 3), it.model.at(1, 3), it.model.at(2, 3)};
    float depth = camera.view.MultiplyPoint3x4(centre).z;
    entries.push_back({&it, it.material->queue(), depth});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.item->sortingOrder != b.item->sortingOrder)
      return a.item->sortingOrder < b.item->sortingOrder;
    if (a.queue >= kFirstSortedQueue) return a.depth > b.depth;
    return a.item->material < b.item->material;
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

SurfaceLight ShadeSurface(const std::vector<LightData>& lights, Color ambient, Vector3 position,
                          Vector3 normal, Vector3 cameraPos, Color albedo, float glossiness,
                          float metallic) {
  float gloss = Mathf::Clamp01(glossiness), metal = Mathf::Clamp01(metallic);
  Vector3 n = normal.normalized();
  Vector3 v = (cameraPos - position).normalized();
  Color specColor = Color::Lerp({0.04f, 0.04f, 0.04f, 1}, albedo, metal);
  float shininess = std::exp2(1.f + 10.f * gloss);
  float norm = (shininess + 8.f) / (8.f * Mathf::PI);
  Color diffuse = ambient;
  Color specular{0, 0, 0, 0};
  for (const auto& l : lights) {
    Vector3 toLight;
    Color arriving = LightArriving(l, position, &toLight);
    float ndl = Vector3::Dot(n, toLight);
    if (ndl <= 0) continue;
    diffuse = diffuse + arriving * ndl;
    Vector3 h = (toLight + v).normalized();
    float s = std::pow(std::max(Vector3::Dot(n, h), 0.f), shininess) * norm * ndl;
    specular = specular + arriving * specColor * s;
  }
  // A sky-and-ground reflection so metal shows its colour away from the highlights.
  float ndv = Mathf::Clamp01(Vector3::Dot(n, v));
  Vector3 r = n * (2 * Vector3::Dot(n, v)) - v;
  Color env = Color::Lerp(ambient * 0.5f, ambient * 1.5f, r.y * 0.5f + 0.5f);
  float fresnel = std::pow(1.f - ndv, 5.f) * gloss;
  Color f = specColor + (Color{1, 1, 1, 1} + specColor * -1.f) * fresnel;
  specular = specular + env * f * (0.3f + 0.7f * gloss);
  float keep = 1.f - metal;
  diffuse = {diffuse.r * keep, diffuse.g * keep, diffuse.b * keep, 1};
  specular.a = 0;
  return {diffuse, specular};
}

}  // namespace carcity
