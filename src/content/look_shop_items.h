#pragma once
// The character looks sold in the look shop: 7 head items (entry 0 none: cap, helmet, top hat,
// headphones, crown, mask) worn on the humanoid's head bone, and 6 body colours shown on a jacket
// over the torso. Any humanoid built by BuildHumanoidBody can wear them.
#include <array>
#include <memory>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/math/color.h"

namespace carcity {

class Animator;
class Material;

namespace look_shop {

inline constexpr int kHeadItems = 7;
inline constexpr int kBodyColours = 6;
inline constexpr std::array<const char*, kHeadItems> kHeadNames = {
    "None", "Cap", "Helmet", "TopHat", "Headphones", "Crown", "Mask"};
inline constexpr std::array<int, kHeadItems> kHeadPrices = {0, 500, 1500, 2500, 4000, 20000, 800};
inline constexpr std::array<int, kBodyColours> kColourPrices = {0, 300, 600, 1000, 2000, 5000};
std::vector<Color> BodyColours();

struct Wearables {
  std::vector<Ref<GameObject>> head;       // by item number; entry 0 (none) is empty
  std::shared_ptr<Material> bodyMaterial;  // the jacket's colour
};

// Builds the items (all hidden) on `body`'s head bone and the jacket on its chest.
Wearables BuildWearables(World& world, const Animator& body);

}  // namespace look_shop
}  // namespace carcity
