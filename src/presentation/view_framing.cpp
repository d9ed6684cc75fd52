/*
 * Computes an orbit pose for the shown car and hands it to the camera controls. Each Frame method
 * sets the turntable's hold, builds an Aim from the car's ground frame and passes it to Apply.
 * Apply sets yaw, pitch and distance on the orbit and moves the pivot through the glide. The close
 * views stop the turntable and FrameCentre releases it, so heldIntensity_ carries the saved speed
 * from one call to the next.
 */
#include "presentation/view_framing.h"

#include <cmath>

#include "platform/core/world.h"
#include "platform/render/scene_render.h"
#include "presentation/garage_camera.h"
#include "presentation/showroom_motion.h"

namespace carcity {

CARCITY_METHODS(ViewFraming, .Add("FrameWheel", &ViewFraming::FrameWheel)
                                 .Add("FrameRear", &ViewFraming::FrameRear)
                                 .Add("FrameCentre", &ViewFraming::FrameCentre))

namespace {

// The orbit's yaw that puts the camera on the side `out` points to, looking back along it.
float YawFrom(Vector3 out) {
  // The look direction is the reverse of `out`: with `out` at (0, 0, -1) the yaw is 0, and at (1,
  // 0, 0) it is -90.
  return std::atan2(-out.x, -out.z) * Mathf::Rad2Deg;
}

Vector3 Flat(Vector3 v) {
  v.y = 0;
  float m = v.magnitude();
  // A vector with no ground part, such as one pointing straight up, falls back to world forward
  // instead of dividing by zero.
  return m > 1e-5f ? v / m : Vector3::forward();
}

struct CarFrame {
  Vector3 centre, forward, right;  // on the ground, between the wheels
};

// The root gives a first answer, and the wheels replace it only when all four are set, since both
// axle midpoints are needed. Height still comes from the root, so the centre does not rise to hub
// level.
CarFrame FrameOf(const ViewFraming::FramedCar& car) {
  CarFrame f;
  Transform* root = car.root ? car.root->transform() : nullptr;
  f.centre = root ? root->position() : Vector3::zero();
  f.forward = root ? Flat(root->forward()) : Vector3::forward();
  bool wheels = true;
  for (const auto& w : car.wheels) wheels = wheels && w;
  if (wheels) {
    Vector3 front = (car.wheels[0]->position() + car.wheels[1]->position()) * 0.5f;
    Vector3 rear = (car.wheels[2]->position() + car.wheels[3]->position()) * 0.5f;
    f.centre = (front + rear) * 0.5f;
    f.centre.y = root ? root->position().y : f.centre.y;
    f.forward = Flat(front - rear);
  }
  f.right = Vector3::Cross(Vector3::up(), f.forward);
  return f;
}

}  // namespace

// The first active car wins. The pointer refers into `cars`, so it must not be kept across a
// change to that vector.
const ViewFraming::FramedCar* ViewFraming::ShownCar() const {
  for (const FramedCar& car : cars)
    if (car.root && car.root->activeInHierarchy()) return &car;
  return nullptr;
}

ViewFraming::Aim ViewFraming::WheelAim() const {
  Aim aim;
  const FramedCar* car = ShownCar();
  GameObject* cam = orbit ? orbit->camObject.get() : nullptr;
  if (!car || !cam) return aim;
  CarFrame f = FrameOf(*car);
  // The wheel nearest the camera; without wheels, the front corner on the camera's side.
  Vector3 eye = cam->transform()->position();
  Vector3 hub = f.centre + f.forward * (car->length * 0.3f) + f.right * (car->width * 0.5f);
  float best = INFINITY;
  for (const auto& w : car->wheels) {
    if (!w) continue;
    float d = (w->position() - eye).sqrMagnitude();
    if (d < best) best = d, hub = w->position();
  }
  // Seen from its own side, a little from the car's nearer end, so the arch and tyre read.
  Vector3 local = hub - f.centre;
  float side = Vector3::Dot(local, f.right) >= 0 ? 1.f : -1.f;
  float end = Vector3::Dot(local, f.forward) >= 0 ? 1.f : -1.f;
  // The 0.45 share turns the view about 24 degrees from square-on towards the wheel's end of the
  // car.
  Vector3 out = Flat(f.right * side + f.forward * (end * 0.45f));
  aim.pivot = hub;
  aim.yaw = YawFrom(out);
  aim.pitch = wheelPitch;
  aim.distance = wheelDistance;
  return aim;
}

ViewFraming::Aim ViewFraming::RearAim() const {
  Aim aim;
  const FramedCar* car = ShownCar();
  if (!car) return aim;
  CarFrame f = FrameOf(*car);
  // At the default size this point lies 1.89 behind the centre and 0.585 up, and rearDistance is
  // measured from there.
  aim.pivot = f.centre - f.forward * (car->length * 0.45f) + Vector3::up() * (car->height * 0.45f);
  aim.yaw = YawFrom(-f.forward);
  aim.pitch = rearPitch;
  aim.distance = rearDistance;
  return aim;
}

ViewFraming::Aim ViewFraming::CentreAim() const {
  Aim aim;
  const FramedCar* car = ShownCar();
  if (!car || !orbit) return aim;
  CarFrame f = FrameOf(*car);
  aim.pivot = f.centre + Vector3::up() * (car->height * 0.42f);
  aim.yaw = orbit->xDeg;  // the whole car from wherever the player is looking
  aim.pitch = orbit->yDeg;
  // The car's bounding sphere fills the narrower of the view's angles, with a margin.
  float fov = 60;
  if (GameObject* cam = orbit->camObject.get())
    if (auto* c = cam->GetComponent<Camera>()) fov = c->fieldOfView;
  // Half the box diagonal is the sphere's radius: the default 4.2 by 1.8 by 1.3 gives about 2.38.
  // Dividing by the sine of the half angle puts the sphere's edge on the view's edge, so at 60
  // degrees with margin 1.15 the distance is about 5.46.
  float r = 0.5f * std::sqrt(car->length * car->length + car->width * car->width +
                             car->height * car->height);
  aim.distance = r * fitMargin / std::sin(fov * 0.5f * Mathf::Deg2Rad);
  return aim;
}

void ViewFraming::Apply(const Aim& aim, int preset) {
  if (!orbit) return;
  orbit->SetYaw(aim.yaw);
  orbit->SetPitch(aim.pitch);
  // A close view may come nearer than the player's own zoom allows; the zoom range widens for it.
  if (aim.distance < orbit->minDistance) orbit->minDistance = aim.distance;
  // A widened limit is not narrowed again here, so it also stays for the views that follow.
  if (aim.distance > orbit->maxDistance) orbit->maxDistance = aim.distance;
  orbit->desiredDistance = aim.distance;
  orbit->Zoom = 0;
  if (!glide || !glide->CameraPivot) return;
  // A negative preset stores no position, and aim.pivot is not read on this path.
  if (preset < 0) {
    glide->MoveCamPivotInizial();
    return;
  }
  Transform* parent = glide->CameraPivot->parent();
  // Positions are kept in the space of the pivot's parent, so the world point is converted first
  // and must be stored before MoveCamPivot is asked for it.
  Vector3 local = parent ? parent->InverseTransformPoint(aim.pivot) : aim.pivot;
  if (glide->Positions.size() <= static_cast<size_t>(preset))
    glide->Positions.resize(static_cast<size_t>(preset) + 1);
  glide->Positions[static_cast<size_t>(preset)] = local;
  glide->MoveCamPivot(preset);
}

void ViewFraming::HoldTurntable(bool hold) {
  if (!turntable) return;
  // Saves the speed only on the first hold. Going from wheel to rear holds twice, and a second
  // save would replace 0.5 with the 0 set here.
  if (hold && heldIntensity_ < 0) {
    heldIntensity_ = turntable->RotationIntensity;
    turntable->RotationIntensity = 0;
  } else if (!hold && heldIntensity_ >= 0) {
    turntable->RotationIntensity = heldIntensity_;
    heldIntensity_ = -1;
  }
}

void ViewFraming::FrameWheel() {
  // Checked before the hold, so with no car on show the turntable keeps turning.
  if (!ShownCar()) return;
  HoldTurntable(true);
  Apply(WheelAim(), 0);
}

void ViewFraming::FrameRear() {
  if (!ShownCar()) return;
  HoldTurntable(true);
  Apply(RearAim(), 1);
}

void ViewFraming::FrameCentre() {
  // Released before the car check, so the turntable starts again even when there is nothing to
  // frame.
  HoldTurntable(false);
  if (!ShownCar()) {
    if (glide) glide->MoveCamPivotInizial();
    return;
  }
  Apply(CentreAim(), -1);
}

}  // namespace carcity
