#pragma once
// The phone layout's on-screen controls, built under a canvas with the scene names
// OrtoInputSystem looks for: the stick at the lower left, run above it, the camera drag area
// over the right half, the action buttons at the lower right, weapon and vehicle buttons above
// them, and the kit vehicle's direction and brake buttons (shown while driving).
#include "platform/core/world.h"

namespace carcity {

class JoystickVirtual;

struct PhoneControls {
  GameObject* root = nullptr;            // "PhoneControls": hide it for the desktop layout
  GameObject* walkingButtons = nullptr;  // "WalkingButtons": the on-foot buttons
  GameObject* drivingButtons = nullptr;  // "DrivingButtons"
  JoystickVirtual* joystick = nullptr;
};

// Canvas units are those of a 1920 x 1080 reference canvas.
PhoneControls BuildPhoneControls(World& world, Transform* canvas);

// The first object named `name`, active or not, in creation order.
GameObject* FindIncludingInactive(World& world, std::string_view name);

}  // namespace carcity
