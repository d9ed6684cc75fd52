#pragma once
// Procedural garage cars. Each car is a hierarchy: the shell, glass, a plate, four wheels and, per
// body-part category, one child object for every variant (variant 0 is the stock part). Exactly
// one variant per category is shown; the wheel variants are a set of four.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/material.h"

namespace carcity {

class LodGroup;

// The body-part categories in their fixed order.
enum class PartCategory { FrontBumper, RearBumper, SideSkirt, Hood, Roof, Spoiler, Wheels };
inline constexpr int kPartCategories = 7;

struct CarStyle {
  std::string name;   // the name the car's purchases and settings are stored under
  std::string title;  // the name shown on the stand (the stored name when empty)
  float length = 4.2f, width = 1.8f;
  float bodyHeight = 0.55f;  // the lower body, sill to belt line at the boot
  float clearance = 0.25f;   // ground to the bottom of the shell
  float cabinLength = 2.0f, cabinHeight = 0.5f, cabinShift = -0.2f;  // shift along +Z (front)
  float cabinTaper = 0.15f;      // how much narrower the cabin roof is than the shell
  float windshieldRake = 0.35f;  // share of the cabin's length the sloped windscreen takes
  float rearRake = 0.3f;         // share of the cabin's length the sloped rear window takes
  float wheelRadius = 0.34f, wheelWidth = 0.24f, wheelBase = 2.5f;
  Color paint{0.8f, 0.1f, 0.1f, 1};
  bool boxy = false;            // sharp edges (vans, off-roaders) instead of rounded ones
  int variantsPerCategory = 3;  // stock included
  // The side profile, as shares of bodyHeight above the sill: the front tip, the bonnet where it
  // meets the front wheels, the rear tip.
  float noseHeight = 0.55f, hoodHeight = 0.85f, tailHeight = 0.85f;
  float tumblehome = 0.12f;  // how far the upper body leans in, as a share of the width
  float planTaper = 0.07f;   // how much narrower nose and tail are than the middle
  Color trimColor{0.05f, 0.05f, 0.06f, 1};
  int doorsPerSide = 1;  // 1 for coupés and sports cars, 2 for saloons, hatchbacks, off-roaders
  const std::string& shownName() const { return title.empty() ? name : title; }
};

// Detail levels of a car (its LodGroup): full detail while the car covers at least
// kCarDetailScreenHeight[0] of the view's height, then coarser lofts and tyres without the
// interior and exhaust tips, then the coarsest lofts with a plain hub for the rims and none of
// the small parts.
inline constexpr int kCarDetailLevels = 3;
inline constexpr float kCarDetailScreenHeight[kCarDetailLevels] = {0.3f, 0.08f, 0.f};

struct BuiltCar {
  GameObject* root = nullptr;
  std::shared_ptr<Material> body, glass, rim, tyre, neon, plate;
  // variants[category][i]; for Wheels each variant has one object per wheel (wheelVariants).
  std::array<std::vector<GameObject*>, kPartCategories> variants;
  std::vector<std::array<GameObject*, 4>> wheelVariants;
  std::array<GameObject*, 4> wheels{};  // FL, FR, RL, RR: the transforms that steer and camber
  GameObject* neonProjector = nullptr;
  GameObject* plateObject = nullptr;
  LodGroup* lod = nullptr;  // on the root
};

// Builds the car under `parent` (or at the scene root) facing +Z, resting on y = 0.
BuiltCar BuildCar(World& world, const CarStyle& style, Transform* parent = nullptr);

// Shows variant `index` of `category` and hides the others.
void ShowVariant(BuiltCar& car, PartCategory category, int index);

}  // namespace carcity
