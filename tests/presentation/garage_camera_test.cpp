/*
 * Checks the camera, lighting and stage scripts of a car showroom by stepping a world and
 * comparing where they end up. The orbit tests share Showroom: scripted touches and wheel steps go
 * into the input source, the orbit script turns them into yaw, pitch and distance during a frame,
 * and the tests read those fields and the transforms of pivot and camera. Gliding motions run for
 * hundreds of frames until the gap left is below the tolerance. The other tests build small worlds
 * of their own.
 */
#include "presentation/garage_camera.h"

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/render/scene_render.h"
#include "platform/ui/ui_builders.h"
#include "presentation/light_optimization.h"
#include "presentation/showroom_motion.h"

namespace carcity {
namespace {

// One fixed step per frame, so a frame's finger movement is seen exactly once.
constexpr float kStep = 0.02f;

struct Showroom {
  World world;
  ScriptedInputSource* input = nullptr;
  GameObject* pivot = nullptr;
  GameObject* cam = nullptr;
  ModelViewControls* orbit = nullptr;

  Showroom() {
    auto src = std::make_unique<ScriptedInputSource>();
    input = src.get();
    InstallInput(world, std::move(src));
    world.BeginBatch();
    pivot = world.CreateGameObject("CameraPivot");
    pivot->transform()->SetPosition({0, 0.6f, 0});
    cam = world.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    orbit = cam->AddComponent<ModelViewControls>();
    orbit->targetObject = pivot;
    orbit->camObject = cam;
    orbit->minDistance = 4;
    orbit->maxDistance = 10;
    orbit->desiredDistance = 6;
    world.EndBatch();
    // Gives the orbit script its first update, so the yaw and pitch that a test notes as its
    // starting point are already set up.
    Frame();
  }
  void Frame() { world.Frame(kStep); }
  // One finger down, moved by `move` in one frame, then lifted.
  void Swipe(Vector2 from, Vector2 move) {
    // Down, move and lift get a frame apiece: the first fixes where the finger starts, the second
    // sees exactly `move` as the change, and the third frees finger 0 for the next swipe.
    input->TouchBegin(0, from);
    Frame();
    input->TouchMove(0, from + move);
    Frame();
    input->TouchEnd(0);
    Frame();
  }
};

TEST(GarageCamera, ClampAngleTurnsBackOnceThenClamps) {
  struct Case {
    float angle, min, max, expected;
  };
  // The turn comes off before the clamp: 370 becomes 10, where clamping first would give 90. Only
  // one turn is taken, so 800 gives 440 and not 80. Angles inside a full turn are not shifted, so
  // -5 clamps to 0 instead of wrapping to 355 and ending at 90.
  const Case cases[] = {{45, 0, 90, 45},   {100, 0, 90, 90},     {-5, 0, 90, 0},
                        {370, 0, 90, 10},  {-370, -90, 90, -10}, {800, -1000, 1000, 440},
                        {-4.5f, -4, 4, -4}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
}

TEST(GarageCamera, AHundredPixelsSidewaysTurnTheYawBySensitivityDegrees) {
  Showroom s;
  float yaw = s.orbit->xDeg, pitch = s.orbit->yDeg;
  s.Swipe({400, 300}, {100, 0});
  // 100 pixels give 1.25 degrees, or 0.0125 a pixel. The pitch tests rest on the same rate: 500
  // pixels are 6.25 degrees and 20000 are 250, far past either limit.
  EXPECT_NEAR(s.orbit->xDeg - yaw, 1.25f, 1e-4f);
  EXPECT_FLOAT_EQ(s.orbit->yDeg, pitch);
  // The pivot turns with it at once.
  EXPECT_NEAR(s.pivot->transform()->eulerAngles().y, 1.25f, 1e-3f);
}

TEST(GarageCamera, PitchStaysWithinItsLimits) {
  Showroom s;
  s.orbit->yMinLimit = 5;
  s.orbit->yMaxLimit = 60;
  s.Swipe({400, 300}, {0, 20000});  // dragging down raises the camera
  EXPECT_FLOAT_EQ(s.orbit->yDeg, 60);
  // Starts from the clamped 60 and not from where the long drag would have led, so the excess must
  // not be kept: 60 - 6.25 = 53.75.
  s.Swipe({400, 300}, {0, -500});
  EXPECT_NEAR(s.orbit->yDeg, 60 - 6.25f, 1e-4f);
  s.Swipe({400, 300}, {0, -20000});
  EXPECT_FLOAT_EQ(s.orbit->yDeg, 5);
}

TEST(GarageCamera, SpreadingTwoFingersByTenPixelsRaisesTheZoomDriveBy1Point6) {
  Showroom s;
  s.input->TouchBegin(0, {400, 300});
  s.input->TouchBegin(1, {500, 300});
  s.Frame();
  float yaw = s.orbit->xDeg;
  s.input->TouchMove(1, {510, 300});
  s.Frame();
  EXPECT_NEAR(s.orbit->Zoom, 1.6f, 1e-4f);
  EXPECT_FLOAT_EQ(s.orbit->xDeg, yaw);  // the first finger stood still
  // The gap grows from 110 to 500 pixels. At 0.16 a pixel these 390 would add 62.4, so the drive
  // has to be cut to its limit of 4.
  s.input->TouchMove(1, {900, 300});
  s.Frame();
  s.Frame();  // the next step clamps the drive
  EXPECT_FLOAT_EQ(s.orbit->Zoom, 4);
}

TEST(GarageCamera, TheCameraSettlesBehindThePivotAndTheZoomDrivePushesItToABound) {
  Showroom s;
  for (int i = 0; i < 400; ++i) s.Frame();
  // The expected place is 6 units, the desired distance, back from the pivot along the view
  // direction that pitch and yaw give.
  Vector3 back = s.pivot->transform()->position() -
                 (Quaternion::Euler(s.orbit->yDeg, s.orbit->xDeg, 0) * Vector3::forward()) * 6.f;
  EXPECT_NEAR(Vector3::Distance(s.cam->transform()->position(), back), 0, 1e-2f);
  s.orbit->Zoom = 1;  // not reset by anything: the distance keeps going
  for (int i = 0; i < 400; ++i) s.Frame();
  EXPECT_FLOAT_EQ(s.orbit->desiredDistance, 10);
  // Only the desired distance is held to maxDistance. The distance in use settles beyond it by the
  // size of the drive, 10 + 1.
  EXPECT_NEAR(s.orbit->currentDistance, 11, 1e-2f);
}

TEST(GarageCamera, TheMouseWheelStepsTheDistance) {
  Showroom s;
  // Two wheel units take one off the distance, 6 - 1 = 5, which is inside 4 to 10, so the clamp
  // plays no part.
  s.input->MouseWheel({0, 2});  // away from the player: closer
  s.Frame();
  s.Frame();
  EXPECT_FLOAT_EQ(s.orbit->desiredDistance, 5);
}

TEST(GarageCamera, AFingerThatBeganOnTheUiDoesNotTurnTheCamera) {
  Showroom s;
  s.world.BeginBatch();
  CreateEventSystem(s.world);
  Canvas* canvas = CreateCanvas(s.world, "Canvas");
  Image* panel = CreateImage(s.world, canvas->transform(), "Panel");
  // Fills the canvas, so the swipe at (400, 300) begins on the panel. Repeating the same swipe
  // with the panel off shows that the panel was what held the camera still.
  panel->gameObject()->GetComponent<RectTransform>()->Stretch();
  s.world.EndBatch();
  s.Frame();
  float yaw = s.orbit->xDeg;
  s.Swipe({400, 300}, {100, 0});
  EXPECT_FLOAT_EQ(s.orbit->xDeg, yaw);
  panel->gameObject()->SetActive(false);
  s.Swipe({400, 300}, {100, 0});
  EXPECT_NEAR(s.orbit->xDeg - yaw, 1.25f, 1e-4f);
}

TEST(GarageCamera, ThePivotGlidesToAPresetAndBack) {
  World w;
  w.BeginBatch();
  GameObject* pivot = w.CreateGameObject("CameraPivot");
  pivot->transform()->SetLocalPosition({0, 0.5f, 0});
  auto* glide = w.CreateGameObject("Glide")->AddComponent<MoveCameraPivot>();
  glide->CameraPivot = pivot->transform();
  glide->Positions = {{1, 0.3f, 1}, {0, 0.4f, -2}};
  glide->Smooth = 2;
  w.EndBatch();
  // A frame before the move lets the script note the pivot's starting place, which
  // MoveCamPivotInizial later returns to.
  w.Frame(kStep);
  EXPECT_TRUE(glide->CallMethod("MoveCamPivot", MethodArg(1)));
  w.Frame(kStep);
  Vector3 p = pivot->transform()->localPosition();
  EXPECT_LT(p.z, 0);
  EXPECT_GT(p.z, -2 * 0.1f);  // gliding, not jumping: 4 % of the way in one 0.02 s frame
  for (int i = 0; i < 500; ++i) w.Frame(kStep);
  EXPECT_NEAR(Vector3::Distance(pivot->transform()->localPosition(), {0, 0.4f, -2}), 0, 1e-3f);
  glide->MoveCamPivotInizial();
  for (int i = 0; i < 500; ++i) w.Frame(kStep);
  EXPECT_NEAR(Vector3::Distance(pivot->transform()->localPosition(), {0, 0.5f, 0}), 0, 1e-3f);
  // Two presets make 0 and 1 the valid numbers, so 5 must leave the goal at the starting place
  // chosen by the call before.
  glide->MoveCamPivot(5);  // no such preset: the goal stays
  EXPECT_EQ(glide->_Position, glide->InitialPosition);
}

TEST(ShowroomMotion, LookTargetTurnsTowardsItsTarget) {
  World w;
  w.BeginBatch();
  GameObject* target = w.CreateGameObject("Target");
  target->transform()->SetPosition({5, 0, 5});
  auto* look = w.CreateGameObject("Camera")->AddComponent<LookTarget>();
  look->Target = target->transform();
  w.EndBatch();
  w.Frame(kStep);
  float first = Vector3::Angle(look->transform()->forward(), Vector3{1, 0, 1});
  EXPECT_GT(first, 30);  // 6 % of 45 degrees after one step
  for (int i = 0; i < 200; ++i) w.Frame(kStep);
  EXPECT_LT(Vector3::Angle(look->transform()->forward(), Vector3{1, 0, 1}), 0.5f);
}

TEST(ShowroomMotion, TheTurntableTurnsByItsDegreesEveryFrameAndBillboardsFaceLikeTheCamera) {
  World w;
  auto* table = w.CreateGameObject("CarStand")->AddComponent<CarContainerAnimation>();
  GameObject* cam = w.CreateGameObject("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();
  cam->transform()->SetRotation(Quaternion::Euler(20, 130, 0));
  auto* sign = w.CreateGameObject("Sign")->AddComponent<BilboardRender>();
  // Ten frames make 5 degrees, so the table turns half a degree a frame, the first one included.
  for (int i = 0; i < 10; ++i) w.Frame(1.f / 60);
  EXPECT_NEAR(table->transform()->eulerAngles().y, 5.f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(sign->transform()->rotation(), cam->transform()->rotation()), 0,
              1e-2f);
}

TEST(LightOptimization, LightsArePerPixelNearPerVertexFartherAndOffBeyondTwiceTheDistance) {
  struct Case {
    float distance;  // in LodDistance units
    bool on;
    LightRenderMode mode;
  };
  // Both bounds belong to the nearer band: with a LodDistance of 8 the light is still per pixel at
  // exactly 8 m and still on at 16 m, and goes off at 16.08 m.
  const Case cases[] = {{0.5f, true, LightRenderMode::ForcePixel},
                        {1.0f, true, LightRenderMode::ForcePixel},
                        {1.5f, true, LightRenderMode::ForceVertex},
                        {2.0f, true, LightRenderMode::ForceVertex},
                        {2.01f, false, LightRenderMode::ForceVertex}};
  for (const Case& c : cases) {
    World w;
    GameObject* cam = w.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    GameObject* lamp = w.CreateGameObject("Lamp");
    auto* light = lamp->AddComponent<Light>();
    light->type = LightType::Point;
    // Switched on beforehand so the last check can see the script turn shadows off outside the
    // per-pixel band.
    light->shadows = true;
    auto* lod = lamp->AddComponent<KVR_LightOptimization>();
    lod->LodDistance = 8;
    lamp->transform()->SetPosition({0, 0, 8 * c.distance});
    w.Frame(kStep);
    EXPECT_FLOAT_EQ(lod->Distance, 8 * c.distance);
    EXPECT_EQ(light->enabled(), c.on) << c.distance;
    EXPECT_EQ(lod->renderMode, c.mode) << c.distance;
    EXPECT_EQ(light->shadows, c.mode == LightRenderMode::ForcePixel) << c.distance;
  }
}

}  // namespace
}  // namespace carcity
