/*
 * Checks that gamepad events and on-screen controls reach the same named axes and buttons that
 * keys drive. Pad events are built by hand and pushed to the scripted source, and a frame must run
 * before Input shows them. On-screen controls skip the source and set their values on Input
 * directly.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"

namespace carcity {
namespace {

struct PadWorld {
  World world;
  ScriptedInputSource* source = nullptr;
  Input* input = nullptr;
  PadWorld() {
    auto s = std::make_unique<ScriptedInputSource>();
    source = s.get();
    input = InstallInput(world, std::move(s));
  }
  // The axis id travels in the button field and the value in delta.x; Button below uses the same
  // field for its id.
  void Axis(PadAxisId a, float v) {
    InputEvent e;
    e.type = InputEvent::Type::PadAxis;
    e.button = static_cast<int>(a);
    e.delta = {v, 0};
    source->Push(e);
  }
  void Button(PadButtonId b, bool down) {
    InputEvent e;
    e.type = down ? InputEvent::Type::PadDown : InputEvent::Type::PadUp;
    e.button = static_cast<int>(b);
    source->Push(e);
  }
  void Frame() { world.Frame(0.02f); }
};

TEST(InputPad, SticksAndTriggersDriveTheDrivingAxes) {
  struct Case {
    PadAxisId axis;
    float value;
    const char* name;
    float expected;
  };
  // The dead zone turns 0.1 into 0 but does not rescale what lies outside it, so 0.6 stays 0.6.
  // The triggers share Vertical, right for plus and left for minus.
  const Case cases[] = {
      {PadAxisId::LeftX, 0.6f, "Horizontal", 0.6f},
      {PadAxisId::LeftX, -1.f, "Horizontal", -1.f},
      {PadAxisId::LeftX, 0.1f, "Horizontal", 0.f},  // inside the dead zone
      {PadAxisId::LeftY, -0.8f, "Vertical", 0.8f},  // stick pushed up is forwards
      {PadAxisId::TriggerRight, 0.5f, "Vertical", 0.5f},
      {PadAxisId::TriggerLeft, 1.f, "Vertical", -1.f},
  };
  for (const Case& c : cases) {
    PadWorld w;
    w.Axis(c.axis, c.value);
    w.Frame();
    EXPECT_FLOAT_EQ(w.input->GetAxis(c.name), c.expected) << c.name << " " << c.value;
  }
}

TEST(InputPad, StickAndKeysTakeTheStrongerValue) {
  PadWorld w;
  w.Axis(PadAxisId::LeftX, -0.4f);
  w.source->KeyDown(KeyCode::D);
  // Thirty frames of 0.02 s are 0.6 s, enough for a rise of 3 per second to reach 1.
  for (int i = 0; i < 30; ++i) w.Frame();  // the key axis has reached +1
  EXPECT_FLOAT_EQ(w.input->GetAxis("Horizontal"), 1.f);
  w.source->KeyUp(KeyCode::D);
  // The stick sends nothing new, yet its last value of -0.4 still counts once the key's share has
  // fallen to 0.
  for (int i = 0; i < 30; ++i) w.Frame();
  EXPECT_FLOAT_EQ(w.input->GetAxis("Horizontal"), -0.4f);
}

TEST(InputPad, ButtonsHaveOneFrameEdgesAndFeedNamedButtons) {
  PadWorld w;
  w.Button(PadButtonId::B, true);
  w.Frame();
  EXPECT_TRUE(w.input->GetButtonDown("Handbrake"));
  EXPECT_TRUE(w.input->GetButton("Handbrake"));
  w.Frame();
  EXPECT_FALSE(w.input->GetButtonDown("Handbrake"));
  EXPECT_TRUE(w.input->GetButton("Handbrake"));
  // A press and release in one frame: the press this frame, the release the next.
  w.Button(PadButtonId::B, false);
  w.Button(PadButtonId::A, true);
  w.Button(PadButtonId::A, false);
  w.Frame();
  EXPECT_TRUE(w.input->GetButtonUp("Handbrake"));
  EXPECT_TRUE(w.input->GetButtonDown("Nitro"));
  w.Frame();
  EXPECT_TRUE(w.input->GetButtonUp("Nitro"));
  EXPECT_FALSE(w.input->GetButton("Nitro"));
}

TEST(InputPad, OnScreenControlsSetAxesAndButtons) {
  PadWorld w;
  w.input->SetExternalAxis("Vertical", 1.f);
  w.input->SetExternalAxis("Horizontal", -3.f);  // clamped
  // A single 0.02 s frame gives the full value, so external axes are not eased in as keys are.
  w.Frame();
  EXPECT_FLOAT_EQ(w.input->GetAxis("Vertical"), 1.f);
  EXPECT_FLOAT_EQ(w.input->GetAxis("Horizontal"), -1.f);
  w.input->SetExternalButton("Handbrake", true);
  // True before any frame has run: an external button gives its edge at once, and the next frame
  // ends it. The release below works the same way.
  EXPECT_TRUE(w.input->GetButtonDown("Handbrake"));
  w.Frame();
  EXPECT_FALSE(w.input->GetButtonDown("Handbrake"));
  EXPECT_TRUE(w.input->GetButton("Handbrake"));
  w.input->SetExternalButton("Handbrake", false);
  EXPECT_TRUE(w.input->GetButtonUp("Handbrake"));
  w.input->SetExternalAxis("Vertical", 0.f);
  w.Frame();
  EXPECT_FLOAT_EQ(w.input->GetAxis("Vertical"), 0.f);
}

}  // namespace
}  // namespace carcity
