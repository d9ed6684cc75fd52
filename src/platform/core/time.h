#pragma once
// Frame and physics time of one World. A headless World is stepped with exact dt by its caller.

namespace carcity {

struct Time {
  double time = 0;               // scaled seconds since the World started
  double unscaledTime = 0;
  double fixedTime = 0;          // time of the last fixed step
  float deltaTime = 0;           // scaled; fixedDeltaTime inside fixed steps
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;  // changeable at run time
  float timeScale = 1;
  float maximumDeltaTime = 0.3333333f;  // fixed steps run for at most this much time per frame
  long frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace carcity
