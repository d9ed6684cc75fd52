#include "presentation/view_framing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/scene_render.h"
#include "presentation/garage_camera.h"
#include "presentation/showroom_motion.h"

namespace carcity {
namespace {

constexpr float kStep = 0.02f;
constexpr float kLength = 4.4f, kWidth = 1.8f, kHeight = 1.35f;

// A stand turned by `standYaw` with a car on it (four wheels at its corners), the pivot on the
// stand, and the garage's orbit camera with its glide and turntable, as the garage builds them.
struct Stand {
  World world;
  GameObject* stand = nullptr;
  GameObject* car = nullptr;
  std::array<GameObject*, 4> wheels{};
  GameObject* cam = nullptr;
  ModelViewControls* orbit = nullptr;
  MoveCameraPivot* glide = nullptr;
  CarContainerAnimation* turntable = nullptr;
  ViewFraming* framing = nullptr;

  Stand(float standYaw, float orbitYaw) {
    world.BeginBatch();
    stand = world.CreateGameObject("Stand");
    stand->transform()->SetRotation(Quaternion::Euler(0, standYaw, 0));
    turntable = stand->AddComponent<CarContainerAnimation>();
    turntable->RotationIntensity = 0.1f;
    car = world.CreateGameObject("Car", stand->transform());
    const Vector3 corners[] = {
        {-0.8f, 0.34f, 1.3f}, {0.8f, 0.34f, 1.3f}, {-0.8f, 0.34f, -1.3f}, {0.8f, 0.34f, -1.3f}};
    for (size_t i = 0; i < 4; ++i) {
      wheels[i] = world.CreateGameObject("Wheel", car->transform());
      wheels[i]->transform()->SetLocalPosition(corners[i]);
    }
    GameObject* pivot = world.CreateGameObject("CameraPivot", stand->transform());
    pivot->transform()->SetLocalPosition({0, 0.54f, 0});
    cam = world.CreateGameObject("Main Camera");
    cam->AddComponent<Camera>();
    orbit = cam->AddComponent<ModelViewControls>();
    orbit->targetObject = pivot;
    orbit->camObject = cam;
    orbit->minDistance = 4;
    orbit->maxDistance = 10;
    orbit->desiredDistance = 7;
    orbit->xDeg = orbitYaw;
    orbit->yDeg = 12;
    glide = cam->AddComponent<MoveCameraPivot>();
    glide->CameraPivot = pivot->transform();
    glide->Smooth = 2.5f;
    framing = cam->AddComponent<ViewFraming>();
    framing->orbit = orbit;
    framing->glide = glide;
    framing->turntable = turntable;
    ViewFraming::FramedCar framed;
    framed.root = car;
    for (size_t i = 0; i < 4; ++i) framed.wheels[i] = wheels[i]->transform();
    framed.length = kLength;
    framed.width = kWidth;
    framed.height = kHeight;
    framing->cars.push_back(framed);
    world.EndBatch();
    Settle();
  }
  void Settle(int frames = 400) {
    for (int i = 0; i < frames; ++i) world.Frame(kStep);
  }
  Vector3 Eye() const { return cam->transform()->position(); }
  Vector3 Pivot() const { return glide->CameraPivot->position(); }
  Vector3 CarForward() const { return car->transform()->forward(); }
  Vector3 CarRight() const { return car->transform()->right(); }
  Vector3 CarCentre() const { return car->transform()->position(); }
};

struct Angles {
  float stand, orbit;
};
// Orbit angles all round the car, with the stand turned too.
const Angles kAngles[] = {{0, 0},    {0, 90},    {0, 180},  {0, -90},  {30, 45},
                          {30, 170}, {-75, -20}, {120, 60}, {200, 250}};

TEST(ViewFraming, WheelViewShowsTheWheelNearestTheCameraFromItsOwnSide) {
  for (const Angles& a : kAngles) {
    SCOPED_TRACE(testing::Message() << "stand " << a.stand << ", orbit " << a.orbit);
    Stand s(a.stand, a.orbit);
    // The wheel nearest the eye before the view changes is the one to frame.
    Vector3 eye = s.Eye();
    GameObject* nearest = nullptr;
    float best = INFINITY;
    for (GameObject* w : s.wheels) {
      float d = (w->transform()->position() - eye).sqrMagnitude();
      if (d < best) best = d, nearest = w;
    }
    s.framing->FrameWheel();
    s.Settle();
    Vector3 hub = nearest->transform()->position();
    EXPECT_LT((s.Pivot() - hub).magnitude(), 0.05f) << "the pivot settles on the wheel";
    Vector3 toEye = s.Eye() - hub;
    EXPECT_NEAR(toEye.magnitude(), s.framing->wheelDistance, 0.1f);
    // Outside the car, on the wheel's own side: the body never stands between eye and wheel.
    float side = Vector3::Dot(hub - s.CarCentre(), s.CarRight()) >= 0 ? 1.f : -1.f;
    EXPECT_GT(Vector3::Dot(toEye, s.CarRight()) * side, 1.5f);
    EXPECT_EQ(s.turntable->RotationIntensity, 0.f) << "the stand holds still under a close view";
  }
}

TEST(ViewFraming, RearViewLooksAtTheTailFromBehind) {
  for (const Angles& a : kAngles) {
    SCOPED_TRACE(testing::Message() << "stand " << a.stand << ", orbit " << a.orbit);
    Stand s(a.stand, a.orbit);
    s.framing->FrameRear();
    s.Settle();
    Vector3 back = -s.CarForward();
    // The pivot at the tail, the eye straight behind it.
    EXPECT_GT(Vector3::Dot(s.Pivot() - s.CarCentre(), back), kLength * 0.4f);
    Vector3 toEye = s.Eye() - s.Pivot();
    Vector3 flat{toEye.x, 0, toEye.z};
    EXPECT_GT(Vector3::Dot(flat.normalized(), back), 0.99f);
    EXPECT_NEAR(toEye.magnitude(), s.framing->rearDistance, 0.1f);
  }
}

TEST(ViewFraming, CentreFitsTheWholeCarAndFreesTheTurntable) {
  for (const Angles& a : kAngles) {
    SCOPED_TRACE(testing::Message() << "stand " << a.stand << ", orbit " << a.orbit);
    Stand s(a.stand, a.orbit);
    s.framing->FrameWheel();
    s.Settle(100);
    s.framing->FrameCentre();
    s.Settle();
    EXPECT_EQ(s.turntable->RotationIntensity, 0.1f);
    // Every corner of the car's box lies inside the camera's vertical view angle around the line
    // to the pivot (the narrower angle on a wide screen), and in front of the camera.
    Vector3 eye = s.Eye();
    Vector3 look = (s.Pivot() - eye).normalized();
    float half = 30 * Mathf::Deg2Rad;
    for (float x : {-0.5f, 0.5f})
      for (float y : {0.f, 1.f})
        for (float z : {-0.5f, 0.5f}) {
          Vector3 corner =
              s.car->transform()->TransformPoint({x * kWidth, y * kHeight, z * kLength});
          Vector3 d = (corner - eye).normalized();
          float cosAngle = Vector3::Dot(d, look);
          EXPECT_GT(cosAngle, std::cos(half)) << "corner " << x << " " << y << " " << z;
        }
    // Not further than needed either: the car's sphere takes most of the view.
    EXPECT_LT((s.Pivot() - eye).magnitude(), 8.f);
  }
}

TEST(ViewFraming, NoCarShownLeavesTheViewAlone) {
  Stand s(0, 30);
  s.car->SetActive(false);
  Vector3 before = s.Eye();
  s.framing->FrameWheel();
  s.framing->FrameRear();
  s.Settle(50);
  EXPECT_LT((s.Eye() - before).magnitude(), 0.05f);
  EXPECT_EQ(s.turntable->RotationIntensity, 0.1f);
}

}  // namespace
}  // namespace carcity
