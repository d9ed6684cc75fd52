#include "character/orto_input.h"

#include <gtest/gtest.h>

#include "character/game_manager_and_ui.h"
#include "character/phone_controls.h"
#include "character/third_person_controller.h"
#include "character/vehicle.h"
#include "character/virtual_controls.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_automation.h"
#include "platform/ui/ui_builders.h"
#include "platform/ui/ui_system.h"

namespace carcity {
namespace {

using A = OrtoInput::Axis;
using Btn = OrtoInput::Buttons;

// A headless World with scripted input, the UI, the phone controls on a 1920x1080 screen, the
// HUD manager and the input system, as the on-foot scenes build them.
struct InputWorld {
  World w;
  ScriptedInputSource* src = nullptr;
  Input* in = nullptr;
  GameManagerAndUI* game = nullptr;
  ThirdPersonController* player = nullptr;
  PhoneControls phone;
  OrtoInputSystem* sys = nullptr;

  explicit InputWorld(bool mobile) {
    auto* screen = w.SetService(std::make_shared<Screen>());
    screen->width = 1920;
    screen->height = 1080;
    auto source = std::make_unique<ScriptedInputSource>();
    src = source.get();
    in = InstallInput(w, std::move(source));
    in->simulateMouseWithTouches = false;  // fingers on the controls are not also mouse clicks
    InstallUi(w);
    CreateEventSystem(w);
    Canvas* canvas = CreateCanvas(w);
    game = w.CreateGameObject("GameManager")->AddComponent<GameManagerAndUI>();
    game->IsMobile = mobile;
    player = w.CreateGameObject("Player")->AddComponent<ThirdPersonController>();
    game->PlayerCharacter = player;
    phone = BuildPhoneControls(w, canvas->transform());
    phone.drivingButtons->SetActive(true);
    sys = w.CreateGameObject("Input")->AddComponent<OrtoInputSystem>();
  }
  void Frame() { w.Frame(1.f / 60.f); }
  Vector2 Centre(const char* name) {
    Vector2 p{-1, -1};
    EXPECT_TRUE(ScreenCenterOf(w, FindIncludingInactive(w, name), p)) << name;
    return p;
  }
  void Touch(int finger, const char* name) { src->TouchBegin(finger, Centre(name)); }
  float Axis(A a) { return OrtoInput::GetAxis(w, a); }
  bool Down(Btn b) { return OrtoInput::GetButtonDown(w, b); }
  bool Held(Btn b) { return OrtoInput::GetButton(w, b); }
  bool Up(Btn b) { return OrtoInput::GetButtonUp(w, b); }
};

TEST(OrtoInput, SetUpFindsEveryControlByName) {
  InputWorld t(true);
  EXPECT_EQ(t.w.log().Count("OrtoInputSystem: no"), 0u);
  EXPECT_EQ(OrtoInput::GetOrtoInputInstance(t.w), t.sys);
  EXPECT_EQ(t.sys->Game.get(), t.game);
  EXPECT_EQ(t.sys->MovementJoystick.get(), t.phone.joystick);
  ASSERT_TRUE(t.sys->ShotButton && t.sys->ShotButtonTouchfield && t.sys->Touchfield &&
              t.sys->BrakeButton);
  EXPECT_EQ(t.sys->ShotButton->gameObject(), t.sys->ShotButtonTouchfield->gameObject());
  // Values outside the enumerations read as nothing.
  t.Frame();
  EXPECT_EQ(OrtoInput::GetAxis(t.w, static_cast<A>(9)), 0.f);
  EXPECT_FALSE(OrtoInput::GetButton(t.w, static_cast<Btn>(-1)));
  EXPECT_FALSE(OrtoInput::GetButtonDown(t.w, static_cast<Btn>(11)));
}

TEST(OrtoInput, MoveAxesMergeDevicesStickAndDirectionButtons) {
  InputWorld t(true);
  struct Case {
    float held;
    float want;
  };
  // The stick at rest falls back to the engine axis, which so counts twice before the clamp.
  for (Case k : {Case{1, 1}, Case{0.3f, 0.6f}, Case{-0.3f, -0.6f}, Case{0, 0}}) {
    t.in->HoldAxis("Horizontal", k.held);
    t.in->HoldAxis("Vertical", k.held);
    t.Frame();
    EXPECT_NEAR(t.Axis(A::MoveHorizontal), k.want, 1e-5f) << k.held;
    EXPECT_NEAR(t.Axis(A::MoveVertical), k.want, 1e-5f) << k.held;
  }
  // Forward and back held together: the later rule (back) wins; likewise left over right.
  t.Touch(0, "ForwardButton");
  t.Touch(1, "BackButton");
  t.Touch(2, "RightButton");
  t.Touch(3, "LeftButton");
  t.Frame();
  EXPECT_EQ(t.Axis(A::MoveVertical), -1.f);
  EXPECT_EQ(t.Axis(A::MoveHorizontal), -1.f);
  for (int f = 0; f < 4; ++f) t.src->TouchEnd(f);
  t.Frame();
  EXPECT_EQ(t.Axis(A::MoveVertical), 0.f);
}

TEST(OrtoInput, StickDeflectionIsCentredAndStopsAtTheRim) {
  InputWorld t(true);
  Rect bg = t.phone.joystick->gameObject()->GetComponent<RectTransform>()->GetScreenRect();
  Vector2 centre = bg.center();
  // Straight up from the centre, three quarters of the way to the rim.
  t.src->TouchBegin(0, centre);
  t.Frame();
  EXPECT_NEAR(t.phone.joystick->InputVector().magnitude(), 0, 1e-4f);
  t.src->TouchMove(0, centre + Vector2{0, -bg.height * 0.375f});
  t.Frame();
  t.Frame();
  EXPECT_NEAR(t.Axis(A::MoveVertical), 0.75f, 0.01f);
  EXPECT_NEAR(t.Axis(A::MoveHorizontal), 0, 0.01f);
  // Far beyond the right edge: length 1, and the knob stops at JoystickMaxDistance of the size.
  t.src->TouchMove(0, centre + Vector2{bg.width * 3, 0});
  t.Frame();
  Vector3 v = t.phone.joystick->InputVector();
  EXPECT_NEAR(v.magnitude(), 1, 1e-4f);
  EXPECT_NEAR(v.x, 1, 1e-4f);
  auto* knob = t.phone.joystick->JoystickImage->gameObject()->GetComponent<RectTransform>();
  Vector2 size = t.phone.joystick->gameObject()->GetComponent<RectTransform>()->size();
  EXPECT_NEAR(knob->anchoredPosition.x, size.x * 0.45f, 0.01f);
  EXPECT_EQ(t.Axis(A::MoveHorizontal), 1.f);
  t.src->TouchEnd(0);
  t.Frame();
  EXPECT_EQ(t.phone.joystick->InputVector(), Vector3{});
  EXPECT_EQ(knob->anchoredPosition, Vector2{});
}

TEST(OrtoInput, TapGivesOneFrameOfDownAndOneOfUp) {
  InputWorld t(true);
  t.Touch(0, "JumpButton");
  t.Frame();
  EXPECT_TRUE(t.Down(Btn::JumpButton));
  EXPECT_TRUE(t.Held(Btn::JumpButton));
  t.Frame();
  EXPECT_FALSE(t.Down(Btn::JumpButton));
  EXPECT_TRUE(t.Held(Btn::JumpButton));
  EXPECT_FALSE(t.Up(Btn::JumpButton));
  t.src->TouchEnd(0);
  t.Frame();
  EXPECT_TRUE(t.Up(Btn::JumpButton));
  EXPECT_FALSE(t.Held(Btn::JumpButton));
  t.Frame();
  EXPECT_FALSE(t.Up(Btn::JumpButton));

  // A key pressed and released within one frame: the press this frame, the release the next.
  t.src->KeyPress(KeyCode::LeftAlt);
  t.Frame();
  EXPECT_TRUE(t.Down(Btn::RollButton));
  EXPECT_TRUE(t.Held(Btn::RollButton));
  EXPECT_FALSE(t.Up(Btn::RollButton));
  t.Frame();
  EXPECT_FALSE(t.Down(Btn::RollButton));
  EXPECT_TRUE(t.Up(Btn::RollButton));
}

TEST(OrtoInput, ShotAndAimFollowTheLayoutOtherButtonsAlwaysWork) {
  for (bool mobile : {false, true}) {
    InputWorld t(mobile);
    t.Frame();  // the character starts unarmed
    t.player->IsArmed = true;
    t.player->WeaponID = 0;  // armed, so the shot and aim buttons are shown on the phone layout
    t.Frame();
    t.Touch(0, "ShotButton");
    t.Touch(1, "AimingButton");
    t.Touch(2, "RunButton");
    t.Frame();
    EXPECT_EQ(t.Down(Btn::ShotButton), mobile) << mobile;
    EXPECT_EQ(t.Held(Btn::ShotButton), mobile) << mobile;
    EXPECT_EQ(t.Down(Btn::AmingButton), mobile) << mobile;
    EXPECT_TRUE(t.Held(Btn::RunButton)) << mobile;
    EXPECT_TRUE(t.Down(Btn::RunButton)) << mobile;
    t.Frame();
    // The phone's aim button counts as held only in the frame of its press.
    EXPECT_EQ(t.Held(Btn::AmingButton), false) << mobile;
    EXPECT_EQ(t.Held(Btn::ShotButton), mobile) << mobile;
    for (int f = 0; f < 3; ++f) t.src->TouchEnd(f);
    t.Frame();
    // The devices' fire button (left control) counts only on the desktop layout.
    t.src->KeyDown(KeyCode::LeftControl);
    t.Frame();
    EXPECT_EQ(t.Down(Btn::ShotButton), !mobile) << mobile;
  }
}

// A left click on a HUD button is the button's: from its press to its release it is no shot or
// punch, while the fire key still is one; a click that misses the UI fires.
TEST(OrtoInput, AClickOnTheUiDoesNotReachTheFireButton) {
  InputWorld t(false);
  Button* button = CreateButton(t.w, FindIncludingInactive(t.w, "Canvas")->transform(), "AdButton",
                                "Watch an ad");
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  t.Frame();
  t.src->MouseMove(t.Centre("AdButton"));
  t.Frame();
  t.src->MouseDown(0);
  t.Frame();
  EXPECT_FALSE(t.Down(Btn::ShotButton));
  EXPECT_FALSE(t.Held(Btn::ShotButton));
  t.src->KeyDown(KeyCode::LeftControl);
  t.Frame();
  EXPECT_TRUE(t.Down(Btn::ShotButton)) << "the fire key works while the mouse is held on the UI";
  t.src->KeyUp(KeyCode::LeftControl);
  t.Frame();
  t.src->MouseMove({5, 5});  // off the button before the release: still the UI's press
  t.Frame();
  EXPECT_FALSE(t.Held(Btn::ShotButton));
  t.src->MouseUp(0);
  t.Frame();
  EXPECT_FALSE(t.Up(Btn::ShotButton));

  t.src->MouseMove(t.Centre("AdButton"));
  t.Frame();
  t.src->MouseDown(0);
  t.Frame();
  t.src->MouseUp(0);
  t.Frame();
  EXPECT_EQ(clicks, 1) << "the button itself still gets its click";
  EXPECT_FALSE(t.Down(Btn::ShotButton));

  // Where no UI lies the same click fires.
  t.src->MouseMove({5, 5});
  t.Frame();
  t.src->MouseDown(0);
  t.Frame();
  EXPECT_TRUE(t.Down(Btn::ShotButton));
  t.Frame();
  EXPECT_TRUE(t.Held(Btn::ShotButton));
  t.src->MouseUp(0);
  t.Frame();
  EXPECT_TRUE(t.Up(Btn::ShotButton));
}

TEST(OrtoInput, InteractRaisesPickupAndEnterVehicleTogether) {
  InputWorld t(false);
  t.src->KeyDown(KeyCode::F);
  t.Frame();
  EXPECT_TRUE(t.Down(Btn::PickupButton));
  EXPECT_TRUE(t.Down(Btn::EnterVehicleButton));
  t.src->KeyUp(KeyCode::F);
  t.Frame();
  EXPECT_TRUE(t.Up(Btn::PickupButton));
  EXPECT_TRUE(t.Up(Btn::EnterVehicleButton));
}

TEST(OrtoInput, BrakeHoldsJumpButNeverPressesIt) {
  InputWorld t(true);
  t.Touch(0, "BrakeButton");
  for (int i = 0; i < 3; ++i) {
    t.Frame();
    EXPECT_TRUE(t.Held(Btn::JumpButton)) << i;
    EXPECT_FALSE(t.Down(Btn::JumpButton)) << i;
  }
  t.src->TouchEnd(0);
  t.Frame();
  EXPECT_FALSE(t.Held(Btn::JumpButton));
  EXPECT_FALSE(t.Up(Btn::JumpButton));
}

TEST(OrtoInput, CrouchKeyTogglesWhileThePadAxisHoldsAndReleases) {
  InputWorld t(false);
  // The key: a press, and no held or released state (the two-sided axis replaces those).
  t.src->KeyDown(KeyCode::C);
  t.Frame();
  EXPECT_TRUE(t.Down(Btn::CrouchButton));
  EXPECT_FALSE(t.Held(Btn::CrouchButton));
  for (int i = 0; i < 30; ++i) t.Frame();
  EXPECT_FALSE(t.Held(Btn::CrouchButton));
  EXPECT_FALSE(t.Up(Btn::CrouchButton));
  t.src->KeyUp(KeyCode::C);
  t.Frame();
  EXPECT_FALSE(t.Up(Btn::CrouchButton));
  // The axis side: pushed down past -0.9 holds crouch, pushed up past 0.9 releases it.
  struct Case {
    float axis;
    bool held, up;
  };
  for (Case k : {Case{-1, true, false}, Case{-0.5f, false, false}, Case{0.95f, false, true},
                 Case{0, false, false}}) {
    t.in->HoldAxis("Crouch", k.axis);
    t.Frame();
    EXPECT_EQ(t.Held(Btn::CrouchButton), k.held) << k.axis;
    EXPECT_EQ(t.Up(Btn::CrouchButton), k.up) << k.axis;
  }
}

TEST(OrtoInput, CameraAxesFromMouseOrTouchAreas) {
  {
    InputWorld t(false);
    t.src->MouseMove({500, 500});
    t.Frame();
    EXPECT_EQ(t.Axis(A::RotateVertical), 0.f);  // the first report is where it is, not a move
    t.src->MouseMove({520, 490});
    t.Frame();
    EXPECT_GT(t.Axis(A::RotateHorizontal), 0);
    EXPECT_GT(t.Axis(A::RotateVertical), 0);  // the mouse moved up
  }
  InputWorld t(true);
  Vector2 p = t.Centre("Touch") + Vector2{0, 200};
  t.src->TouchBegin(0, p);
  t.Frame();
  t.src->TouchMove(0, p + Vector2{50, -25});
  t.Frame();
  EXPECT_NEAR(t.Axis(A::RotateHorizontal), 10, 1e-4f);
  EXPECT_NEAR(t.Axis(A::RotateVertical), 5, 1e-4f);  // dragged up: looks up, like the mouse
  t.Frame();
  EXPECT_NEAR(t.Axis(A::RotateHorizontal), 0, 1e-4f);  // no movement this frame
  t.src->TouchMove(0, p + Vector2{80, -25});
  t.src->TouchEnd(0);
  t.Frame();
  t.Frame();
  EXPECT_EQ(t.Axis(A::RotateHorizontal), 0.f);  // released between frames
  // Dragging from the shot button turns the camera too.
  t.player->IsArmed = true;
  t.player->WeaponID = 0;  // armed
  t.Frame();
  Vector2 s = t.Centre("ShotButton");
  t.src->TouchBegin(1, s);
  t.Frame();
  t.src->TouchMove(1, s + Vector2{-30, 0});
  t.Frame();
  EXPECT_NEAR(t.Axis(A::RotateHorizontal), -6, 1e-4f);
}

TEST(OrtoInput, PhoneButtonsShowWhatTheCharacterCanDo) {
  InputWorld t(true);
  auto shown = [&](const char* n) { return FindIncludingInactive(t.w, n)->activeSelf(); };
  t.Frame();
  EXPECT_FALSE(shown("WeaponButton"));
  EXPECT_FALSE(shown("ReloadButton"));
  EXPECT_FALSE(shown("AimingButton"));
  EXPECT_FALSE(shown("ShotButton"));
  EXPECT_FALSE(shown("VehicleButton"));
  t.player->ToPickupWeapon = true;
  t.player->IsArmed = true;
  t.player->WeaponID = 0;  // armed
  t.player->ToEnterVehicle = true;
  t.Frame();
  EXPECT_TRUE(shown("WeaponButton"));
  EXPECT_TRUE(shown("ReloadButton"));
  EXPECT_TRUE(shown("AimingButton"));
  EXPECT_TRUE(shown("ShotButton"));
  EXPECT_TRUE(shown("VehicleButton"));
  // Punching uses the shot button unarmed; driving leaves the vehicle button alone.
  t.player->EnabledPunchAttacks = true;
  t.player->IsArmed = false;
  t.player->WeaponID = -1;  // unarmed
  t.player->VehicleInArea = t.w.CreateGameObject("Car")->AddComponent<Vehicle>();
  t.player->IsDriving = true;
  t.player->ToEnterVehicle = false;
  t.Frame();
  EXPECT_TRUE(shown("ShotButton"));
  EXPECT_TRUE(shown("VehicleButton"));
  EXPECT_FALSE(shown("AimingButton"));
}

}  // namespace
}  // namespace carcity
