#pragma once
// Shared by the renderers: which items a camera draws and in what order, and which lights light
// them.
#include <vector>

#include "platform/render/pbr_shading.h"
#include "platform/render/render_types.h"

namespace carcity {

// Render queues from here up are drawn back to front without writing depth.
inline constexpr int kFirstSortedQueue = 2500;
// Lights that one draw can use at most.
inline constexpr int kMaxLights = 8;

// The camera's items: with a mesh and a material, on a layer in the culling mask, at the detail
// level the camera sees (DrawnAtLod), with their bounds (as a sphere) at least partly inside the
// camera's view (GPU-skinned items always), ordered by render queue, then sorting order, then
// (sorted queues) far to near by their centres or (others) near to far by the far side of their
// bounds.
std::vector<const DrawItem*> BuildDrawList(const FrameData& frame, const CameraData& camera);

// The share of `camera`'s view height that `group` covers, and the detail level drawn for it.
float LodScreenHeight(const LodGroupData& group, const CameraData& camera);
int LodLevel(const LodGroupData& group, const CameraData& camera);
// Whether `item` is drawn by `camera`: items outside a detail group always are; the others when
// their level is the one their group shows to that camera.
bool DrawnAtLod(const FrameData& frame, const DrawItem& item, const CameraData& camera);

// The brightest directional light first, then other directional lights, then the point and spot
// lights nearest `cameraPos` (at most `pixelLightCount` of them); kMaxLights in all.
std::vector<LightData> SelectLights(const std::vector<LightData>& lights, Vector3 cameraPos,
                                    int pixelLightCount);

// Light reaching `position` from `light`, before the surface's angle to it: colour x intensity x
// falloff. `toLight` receives the unit direction towards the light.
Color LightArriving(const LightData& light, Vector3 position, Vector3* toLight);

// Surface response shared by both renderers (the GL shader computes the same).
struct SurfaceLight {
  Color diffuse;   // multiplies the albedo
  Color specular;  // added
};
struct SurfaceInput {
  Vector3 position, normal, cameraPos;
  Color albedo{1, 1, 1, 1};  // linear
  float glossiness = 0, metallic = 0, clearCoat = 0;
};
// Linear light: `diffuse` multiplies the linear albedo, `specular` is added.
SurfaceLight ShadeSurface(const std::vector<LightData>& lights, const Environment& env,
                          const SurfaceInput& in);
// The same under the plain environment of `ambient`.
SurfaceLight ShadeSurface(const std::vector<LightData>& lights, Color ambient, Vector3 position,
                          Vector3 normal, Vector3 cameraPos, Color albedo, float glossiness,
                          float metallic);

}  // namespace carcity
