/*
 * Moves a wetness value between 0 and 1 a little each frame, following the weather's rain flag,
 * and blends the floor material from the dry gloss and colour that Start must have read first.
 */
#include "presentation/wet_floor.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/render/material.h"
#include "presentation/weather.h"

namespace carcity {

void WetFloor::Start() {
  if (!floor) return;
  dryGloss_ = floor->GetFloat("_Glossiness");
  dryColor_ = floor->GetColor("_Color");
}

void WetFloor::Update() {
  if (!floor) return;
  float target = weather && weather->IsRaining ? 1.f : 0.f;
  // With secondsToWet at 4, a frame of 0.02 s moves the wetness by 0.005. The lower bound of 0.01
  // keeps a zero setting from dividing by zero.
  float step = world().time().deltaTime / std::max(secondsToWet, 0.01f);
  wet_ = target > wet_ ? std::min(target, wet_ + step) : std::max(target, wet_ - step);
  Apply();
}

void WetFloor::Apply() {
  floor->SetFloat("_Glossiness", dryGloss_ + (wetGloss - dryGloss_) * wet_);
  float k = 1 + (wetDarken - 1) * wet_;
  floor->SetColor("_Color", {dryColor_.r * k, dryColor_.g * k, dryColor_.b * k, dryColor_.a});
}

}  // namespace carcity
