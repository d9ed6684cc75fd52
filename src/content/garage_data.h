#pragma once
// The garage's numbers in one place: the car list with prices and stats, the start money and
// the selector's timing.
#include <algorithm>
#include <array>
#include <cmath>

#include "content/car_models.h"
#include "content/tuning_data.h"

namespace carcity::garage_data {

inline constexpr int kStartMoney = 50000;
inline constexpr float kLatencyTime = 0.1f;  // spreads the shops' reloads after a change of car

struct GarageCar {
  CarStyle style;
  int price;
  float torque, horsePower, brakeTorque;
};

inline std::array<GarageCar, 6> Cars() {
  auto style = [](const char* name, float len, float wid, float bodyH, float clear, float cabL,
                  float cabH, float cabShift, float taper, float wheelR, float wheelBase,
                  Color paint, bool boxy, float frontRake, float rearRake) {
    CarStyle s;
    s.name = name;
    s.length = len;
    s.width = wid;
    s.bodyHeight = bodyH;
    s.clearance = clear;
    s.cabinLength = cabL;
    s.cabinHeight = cabH;
    s.cabinShift = cabShift;
    s.cabinTaper = taper;
    s.wheelRadius = wheelR;
    s.wheelBase = wheelBase;
    s.paint = paint;
    s.boxy = boxy;
    s.windshieldRake = frontRake;
    s.rearRake = rearRake;
    return s;
  };
  return {{
      {style("Car0", 3.7f, 1.7f, 0.55f, 0.22f, 1.9f, 0.55f, -0.3f, 0.12f, 0.30f, 2.3f,
             {0.9f, 0.75f, 0.1f, 1}, false, 0.3f, 0.08f),
       5000, 180, 110, 1500},
      {style("Car1", 4.6f, 1.85f, 0.5f, 0.18f, 2.1f, 0.45f, -0.25f, 0.15f, 0.34f, 2.8f,
             {0.1f, 0.3f, 0.85f, 1}, false, 0.32f, 0.28f),
       15000, 320, 240, 2200},
      {style("Car2", 4.4f, 1.95f, 0.42f, 0.14f, 1.6f, 0.4f, -0.45f, 0.2f, 0.35f, 2.6f,
             {0.85f, 0.08f, 0.08f, 1}, false, 0.45f, 0.4f),
       30000, 450, 380, 2800},
      {style("Car3", 4.9f, 2.0f, 0.62f, 0.2f, 1.9f, 0.42f, -0.55f, 0.18f, 0.37f, 2.9f,
             {0.1f, 0.1f, 0.12f, 1}, true, 0.3f, 0.35f),
       50000, 620, 430, 2600},
      {style("Car4", 4.7f, 2.0f, 0.75f, 0.42f, 2.6f, 0.62f, -0.2f, 0.1f, 0.42f, 2.8f,
             {0.2f, 0.5f, 0.2f, 1}, true, 0.15f, 0.04f),
       75000, 560, 300, 3000},
      {style("Car5", 4.5f, 2.05f, 0.38f, 0.12f, 1.4f, 0.36f, -0.35f, 0.25f, 0.36f, 2.7f,
             {0.95f, 0.45f, 0.05f, 1}, false, 0.5f, 0.35f),
       120000, 800, 700, 4000},
  }};
}

// Stat bars run from 0 to these: the strongest car with its top stage fitted, rounded up to a
// whole 500, so that every stage of every car shows a gain. Turbo, clutch and nitrous each set
// the torque (they replace each other), so the torque bar needs the largest of their top bonuses.
struct StatBarMaxima {
  float torque, horsePower, brakeTorque;
};
inline StatBarMaxima StatBarRanges() {
  const auto& stages = tuning_data::kStagesByCategory;
  auto top = [&](int category) {
    return stages[static_cast<size_t>(category)][tuning_data::kStages - 1].bonus;
  };
  const float torqueBonus = std::max({top(1), top(3), top(4)});
  StatBarMaxima m{0, 0, 0};
  for (const GarageCar& c : Cars()) {
    m.torque = std::max(m.torque, c.torque + torqueBonus);
    m.horsePower = std::max(m.horsePower, c.horsePower + top(0));
    m.brakeTorque = std::max(m.brakeTorque, c.brakeTorque + top(2));
  }
  auto roundUp = [](float v) { return std::ceil(v / 500.f) * 500.f; };
  return {roundUp(m.torque), roundUp(m.horsePower), roundUp(m.brakeTorque)};
}

}  // namespace carcity::garage_data
