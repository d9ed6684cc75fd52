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

// The six garage cars. Their stored names stay "Car0" to "Car5" (saved purchases and settings are
// kept under them); the stand shows their titles.
inline std::array<GarageCar, 6> Cars() {
  struct Shape {
    const char* name;
    const char* title;
    float length, width, bodyHeight, clearance;
    float cabinLength, cabinHeight, cabinShift, cabinTaper;
    float wheelRadius, wheelWidth, wheelBase;
    float frontRake, rearRake;
    float nose, hood, tail, tumblehome, planTaper;
    bool boxy;
    Color paint;
    int doorsPerSide = 1;
  };
  auto style = [](const Shape& d) {
    CarStyle s;
    s.name = d.name;
    s.title = d.title;
    s.length = d.length;
    s.width = d.width;
    s.bodyHeight = d.bodyHeight;
    s.clearance = d.clearance;
    s.cabinLength = d.cabinLength;
    s.cabinHeight = d.cabinHeight;
    s.cabinShift = d.cabinShift;
    s.cabinTaper = d.cabinTaper;
    s.wheelRadius = d.wheelRadius;
    s.wheelWidth = d.wheelWidth;
    s.wheelBase = d.wheelBase;
    s.windshieldRake = d.frontRake;
    s.rearRake = d.rearRake;
    s.noseHeight = d.nose;
    s.hoodHeight = d.hood;
    s.tailHeight = d.tail;
    s.tumblehome = d.tumblehome;
    s.planTaper = d.planTaper;
    s.boxy = d.boxy;
    s.paint = d.paint;
    s.doorsPerSide = d.doorsPerSide;
    return s;
  };
  // name, title; length, width, body height, clearance; cabin length, height, shift, taper;
  // wheel radius, width, base; windscreen and rear-window rake; nose, bonnet, tail heights,
  // tumblehome, plan taper; boxy; stock paint; doors a side.
  return {{
      {style({"Car0", "Tova Pipit",
              3.75f,  1.72f,
              0.62f,  0.2f,
              2.05f,  0.56f,
              -0.35f, 0.1f,
              0.3f,   0.2f,
              2.4f,   0.36f,
              0.12f,  0.62f,
              0.9f,   0.96f,
              0.14f,  0.08f,
              false,  {0.9f, 0.75f, 0.1f, 1},
              2}),
       5000, 180, 110, 1500},
      {style({"Car1", "Orrin Meridia",
              4.65f,  1.82f,
              0.62f,  0.18f,
              2.2f,   0.5f,
              -0.2f,  0.13f,
              0.32f,  0.22f,
              2.75f,  0.34f,
              0.3f,   0.6f,
              0.85f,  0.92f,
              0.14f,  0.07f,
              false,  {0.1f, 0.3f, 0.85f, 1},
              2}),
       15000, 320, 240, 2200},
      {style({"Car2", "Velto Arco",
              4.4f,   1.86f,
              0.6f,   0.15f,
              1.8f,   0.44f,
              -0.4f,  0.16f,
              0.33f,  0.24f,
              2.6f,   0.45f,
              0.42f,  0.5f,
              0.8f,   0.9f,
              0.16f,  0.08f,
              false,  {0.85f, 0.08f, 0.08f, 1}}),
       30000, 450, 380, 2800},
      {style({"Car3", "Brannock Hammer",
              4.85f,  1.92f,
              0.64f,  0.17f,
              1.85f,  0.44f,
              -0.55f, 0.14f,
              0.34f,  0.26f,
              2.85f,  0.36f,
              0.34f,  0.82f,
              0.96f,  0.9f,
              0.08f,  0.03f,
              true,   {0.1f, 0.1f, 0.12f, 1}}),
       50000, 620, 430, 2600},
      {style({"Car4", "Granitt Trailhound",
              4.55f,  1.95f,
              0.72f,  0.34f,
              2.45f,  0.64f,
              -0.3f,  0.08f,
              0.4f,   0.3f,
              2.75f,  0.22f,
              0.06f,  0.78f,
              0.95f,  0.95f,
              0.06f,  0.04f,
              true,   {0.2f, 0.5f, 0.2f, 1},
              2}),
       75000, 560, 300, 3000},
      {style({"Car5", "Zefira Strale",
              4.5f,   2.0f,
              0.58f,  0.12f,
              1.5f,   0.4f,
              -0.2f,  0.2f,
              0.34f,  0.28f,
              2.7f,   0.55f,
              0.42f,  0.36f,
              0.72f,  0.88f,
              0.2f,   0.1f,
              false,  {0.95f, 0.45f, 0.05f, 1}}),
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
