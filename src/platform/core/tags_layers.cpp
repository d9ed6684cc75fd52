/*
 * Translates between layer names and numbers by scanning one small constant table.
 */
#include "platform/core/tags_layers.h"

#include <array>
#include <utility>

namespace carcity {

namespace {
// The size must equal the number of rows: a spare entry would be zero with an empty name, making
// the empty name resolve to layer 0.
constexpr std::array<std::pair<int, std::string_view>, 9> kLayers{{
    {layers::Default, "Default"},
    {1, "TransparentFX"},
    {layers::IgnoreRaycast, "Ignore Raycast"},
    {4, "Water"},
    {layers::UI, "UI"},
    {layers::Terrain, "Terrain"},
    {layers::VehicleMeshCollider, "Vehicle Mesh Collider"},
    {layers::Walls, "Walls"},
    {layers::Weapon, "Weapon"},
}};
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  for (auto& [n, s] : kLayers)
    if (s == name) return n;
  return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
  for (auto& [n, s] : kLayers)
    if (n == layer) return s;
  return {};
}

}  // namespace carcity
