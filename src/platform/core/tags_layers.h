/*
 * Holds the tag strings and layer numbers shared by the content, and turns layer names into bit
 * masks. A layer's number is its bit position in a mask, so GetMask looks up each name and sets
 * that bit.
 */
#pragma once
// The tags and layers the content uses. Layers have fixed numbers so masks stay stable.
#include <string_view>

namespace carcity {

namespace tags {
// The same text a new GameObject starts with.
inline constexpr std::string_view Untagged = "Untagged";
// Tags are compared exactly, so the differing capitals in these strings matter.
inline constexpr std::string_view PlayerLocal = "playerLocal";
inline constexpr std::string_view PlayerOther = "PlayerOther";
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view GameManager = "GameManager";
inline constexpr std::string_view MainCamera = "MainCamera";
inline constexpr std::string_view CarCameraLocal = "carCameraLocal";
inline constexpr std::string_view DeathPanelLocal = "deathPanelLocal";
inline constexpr std::string_view WorkButton = "WorkButton";
inline constexpr std::string_view VehicleArea = "VehicleArea";
inline constexpr std::string_view DeadZone = "DeadZone";
inline constexpr std::string_view RagdollZone = "RagdollZone";
inline constexpr std::string_view Bullet = "Bullet";
inline constexpr std::string_view Loop = "Loop";
}  // namespace tags

struct LayerMask {
  // -1 for a name that is not a layer.
  static int NameToLayer(std::string_view name);
  static std::string_view LayerToName(int layer);
  // Names that are not layers add no bit. For "Terrain" and "Walls" the result is 1 << 8 | 1 << 10
  // = 256 + 1024 = 1280.
  template <class... Names>
  static int GetMask(Names... names) {
    int m = 0;
    ((m |= (NameToLayer(names) >= 0 ? 1 << NameToLayer(names) : 0)), ...);
    return m;
  }
};

namespace layers {
inline constexpr int Default = 0;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int UI = 5;
inline constexpr int Terrain = 8;
inline constexpr int VehicleMeshCollider = 9;
inline constexpr int Walls = 10;
inline constexpr int Weapon = 11;
// Has no row in the name table, so its mask comes from the number: 1 << 12 = 4096.
inline constexpr int VehicleCollisionCopy = 12;
inline constexpr int WeaponPickup = 14;
}  // namespace layers

}  // namespace carcity
