#pragma once
// The online city, described compactly: a street grid (the centre lines of the streets running
// along z and along x), the block type of each cell between them, the street and pavement sizes,
// and the places (parking slots, spawn walk, work office, shops, trampoline, water). The city's
// numbers live here; city_grid.cpp and the city_*.cpp builders turn them into meshes and colliders.
#include <array>

#include "platform/math/color.h"
#include "platform/math/vector.h"

namespace carcity::city {

enum class BlockType { Office, Shops, Houses, Park, ParkingLot };

// Street centre lines: streets running along z stand at these x, streets along x at these z.
inline constexpr std::array<float, 5> kStreetX = {-170, -90, -10, 70, 150};
inline constexpr std::array<float, 4> kStreetZ = {-120, -40, 40, 120};

// The block in each cell, row by row from the south (z) and west (x).
inline constexpr std::array<std::array<BlockType, 4>, 3> kBlocks = {{
    {BlockType::Houses, BlockType::Shops, BlockType::Office, BlockType::Houses},
    {BlockType::Office, BlockType::Shops, BlockType::ParkingLot, BlockType::Park},
    {BlockType::Houses, BlockType::Office, BlockType::Shops, BlockType::Office},
}};

// The places below are fixed in the city's coordinates by the parking slots; the lot's block is
// the cell between kStreetX[2], kStreetX[3], kStreetZ[1] and kStreetZ[2].
static_assert(kBlocks[1][2] == BlockType::ParkingLot);

// Heights: the road surface, and the pavements and blocks one kerb above it.
inline constexpr float kRoadY = 2.08f;
inline constexpr float kKerb = 0.15f;
inline constexpr float kPavementY = kRoadY + kKerb;
inline constexpr float kRoadWidth = 12;
inline constexpr float kPavementWidth = 3.5f;
// Beyond the outermost streets: a pavement, then a wall round the west, south and north, and a
// quay with water on the east.
inline constexpr float kEdge = 8;
inline constexpr float kWaterY = 0.6f;
inline constexpr float kWaterWidth = 120;

// The parking slots: k = 0..9 at (5.07, 2.13, 5k - 22.41), cars facing +z in one row, each in a
// painted bay. The lot is open to the street on its west side.
inline constexpr int kSlots = 10;
inline constexpr Vector3 kFirstSlot{5.07f, 2.13f, -22.41f};
inline constexpr float kSlotPitch = 5;
inline constexpr float kBayWidth = 2.8f;
// The raised walk on the lot's east side where the characters start, one spawn point across the
// aisle from each slot.
inline constexpr float kWalkX0 = 14, kWalkX1 = 18;
inline constexpr float kSpawnX = 16;

// The places east of the walk (in the lot's block): the work office with its entrance facing the
// walk, the look-shop booth and the car-shop corner.
inline constexpr Vector3 kOfficeCentre{32, 0, 17};  // y from the ground
inline constexpr Vector3 kOfficeSize{22, 14, 18};
inline constexpr Vector3 kLookShopCentre{28, 0, -4};
inline constexpr Vector3 kCarShopCentre{44, 0, -20};
inline constexpr Vector3 kCarShopSize{24, 7, 16};
// The podium before the showroom's front where the car on show stands, lengthwise along z.
inline constexpr Vector3 kCarShopPodium{2.2f, 0.3f, 5.4f};

// The park's trampoline (the ragdoll zone).
inline constexpr Vector3 kTrampolineCentre{92, 0, -18};
inline constexpr float kTrampolineRadius = 3.2f;

// Look.
inline constexpr Color kSky{0.55f, 0.7f, 0.9f, 1};
inline constexpr Color kSun{1, 0.95f, 0.86f, 1};
inline constexpr float kSunPitch = 42, kSunYaw = -35;
inline constexpr float kLampSpacing = 26;

}  // namespace carcity::city
