#pragma once
// The tuning shops' numbers in one place: body-part prices, performance stages with prices and
// bonuses, suspension slider ranges and repair prices, per garage car (Car0..Car5). Dearer cars
// pay more for the same upgrade.
#include <array>

namespace carcity::tuning_data {

inline constexpr int kCars = 6;
// Price factor per garage car number, applied to every base price below.
inline constexpr std::array<float, kCars> kPriceFactor = {1.0f, 1.4f, 1.8f, 2.3f, 2.8f, 4.0f};

inline int Scaled(int base, int car) {
  return static_cast<int>(static_cast<float>(base) * kPriceFactor[static_cast<size_t>(car)] + 0.5f);
}

// Body parts: base price of each variant per category (variant 0 is the stock part), in the
// body-part shop's category order: front bumper, rear bumper, side skirts, hood, roof, spoiler,
// wheels.
inline constexpr int kBodyVariants = 3;
inline constexpr std::array<std::array<int, kBodyVariants>, 7> kBodyPartPrices = {{
    {0, 1200, 2600},  // front bumper
    {0, 1000, 2200},  // rear bumper
    {0, 900, 1900},   // side skirts
    {0, 1400, 2800},  // hood
    {0, 800, 1500},   // roof
    {0, 1500, 3200},  // spoiler
    {0, 2000, 4200},  // wheels
}};

// Performance stages 0 (stock) to 4, in the performance shop's category order: engine (bonus in
// horsepower), turbo (torque), brake (brake torque), clutch (torque), nitrous (torque).
inline constexpr int kStages = 5;
struct Stage {
  int price;    // base price
  float bonus;  // added to the car's stock stat when fitted
};
inline constexpr std::array<std::array<Stage, kStages>, 5> kStagesByCategory = {{
    {{{0, 0}, {2500, 25}, {5000, 55}, {9000, 90}, {15000, 140}}},      // engine
    {{{0, 0}, {2000, 30}, {4500, 60}, {8000, 100}, {13000, 150}}},     // turbo
    {{{0, 0}, {1500, 300}, {3000, 600}, {5500, 1000}, {9000, 1500}}},  // brake
    {{{0, 0}, {1200, 15}, {2500, 35}, {4500, 60}, {7500, 90}}},        // clutch
    {{{0, 0}, {3000, 40}, {6000, 80}, {10000, 130}, {16000, 200}}},    // nitrous
}};

// Suspension sliders: camber in degrees, offset and height in the garage model's units.
inline constexpr float kCamberRange = 10.f;
inline constexpr float kOffsetRange = 0.08f;
inline constexpr float kHeightRange = 0.1f;

// Repair prices for damage levels 0 (light), 1, 2 (heavy).
inline constexpr std::array<int, 3> kRepairPrices = {600, 1800, 4500};

}  // namespace carcity::tuning_data
