#pragma once
// The garage's numbers in one place: the car list with prices and stats, the start money and
// the selector's timing.
#include <array>

#include "content/car_models.h"

namespace carcity::garage_data {

inline constexpr int kStartMoney = 50000;
inline constexpr float kLatencyTime = 0.1f;  // spreads the shops' reloads after a change of car

struct GarageCar {
  CarStyle style;
  int price;
  float torque, horsePower, brakeTorque;
};

// Stat bars run from 0 to these.
inline constexpr float kMaxTorque = 1000, kMaxHorsePower = 1000, kMaxBrakeTorque = 5000;

inline std::array<GarageCar, 6> Cars() {
  auto style = [](const char* name, float len, float wid, float bodyH, float clear, float cabL, float cabH,
                  float cabShift, float taper, float wheelR, float wheelBase, Color paint, bool boxy,
                  float frontRake, float rearRake) {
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
      {style("Car0", 3.7f, 1.7f, 0.55f, 0.22f, 1.9f, 0.55f, -0.3f, 0.12f, 0.30f, 2.3f, {0.9f, 0.75f, 0.1f, 1}, false, 0.3f, 0.08f),
       5000, 180, 110, 1500},
      {style("Car1", 4.6f, 1.85f, 0.5f, 0.18f, 2.1f, 0.45f, -0.25f, 0.15f, 0.34f, 2.8f, {0.1f, 0.3f, 0.85f, 1}, false, 0.32f, 0.28f),
       15000, 320, 240, 2200},
      {style("Car2", 4.4f, 1.95f, 0.42f, 0.14f, 1.6f, 0.4f, -0.45f, 0.2f, 0.35f, 2.6f, {0.85f, 0.08f, 0.08f, 1}, false, 0.45f, 0.4f),
       30000, 450, 380, 2800},
      {style("Car3", 4.9f, 2.0f, 0.62f, 0.2f, 1.9f, 0.42f, -0.55f, 0.18f, 0.37f, 2.9f, {0.1f, 0.1f, 0.12f, 1}, true, 0.3f, 0.35f),
       50000, 620, 430, 2600},
      {style("Car4", 4.7f, 2.0f, 0.75f, 0.42f, 2.6f, 0.62f, -0.2f, 0.1f, 0.42f, 2.8f, {0.2f, 0.5f, 0.2f, 1}, true, 0.15f, 0.04f),
       75000, 560, 300, 3000},
      {style("Car5", 4.5f, 2.05f, 0.38f, 0.12f, 1.4f, 0.36f, -0.35f, 0.25f, 0.36f, 2.7f, {0.95f, 0.45f, 0.05f, 1}, false, 0.5f, 0.35f),
       120000, 800, 700, 4000},
  }};
}

}  // namespace carcity::garage_data
