/*
 * Sets up a small scene for flying over the city's geometry: the layout, six parked cars and a
 * camera that starts at the "lot" view. A table of viewpoints supplies places and angles, and View
 * copies one row into the camera. From then on the yaw and pitch fields decide where it looks:
 * Update changes them from the keys and rebuilds the rotation from them.
 */
#include "content/city_preview.h"

#include <algorithm>

#include "content/car_templates.h"
#include "content/city_grid.h"
#include "content/city_layout.h"
#include "platform/core/tags_layers.h"
#include "platform/input/input.h"
#include "platform/render/scene_render.h"

namespace carcity {

CARCITY_METHODS(CityPreviewCamera, .Add("View", &CityPreviewCamera::View))
CARCITY_FIELDS(CityPreviewCamera, .Add("speed", &CityPreviewCamera::speed)
                                      .Add("yaw", &CityPreviewCamera::yaw)
                                      .Add("pitch", &CityPreviewCamera::pitch))

namespace {

struct Viewpoint {
  const char* name;
  Vector3 at;
  float yaw, pitch;
};

// Looking at the lot from the street, down a shopping street, over the blocks, and so on.
const Viewpoint kViews[] = {
    {"lot", {-8, 3.9f, -34}, 28, 8},     {"street", {-88, 3.8f, -70}, 8, 2},
    {"above", {-60, 120, -190}, 28, 36}, {"walk", {16, 3.9f, -32}, 0, 6},
    {"office", {10, 4.2f, 4}, 45, 2},    {"park", {80, 6, -40}, 38, 12},
    {"quay", {140, 5, 60}, 150, 6},      {"houses", {-130, 4, -100}, 40, 4},
    {"overhead", {20, 90, 0}, 90, 80},   {"booth", {17, 3.8f, -4}, 90, 4},
    {"carshop", {16, 4, -8}, 125, 6},
};

}  // namespace

void CityPreviewCamera::View(const std::string& name) {
  for (const Viewpoint& v : kViews)
    if (name == v.name) {
      transform()->SetPosition(v.at);
      // Stored as well as applied: Update derives the rotation from these fields, so turning the
      // transform alone would snap back on the next frame.
      yaw = v.yaw;
      pitch = v.pitch;
      transform()->SetRotation(Quaternion::Euler(pitch, yaw, 0));
      return;
    }
  world().log().Write("CityPreviewCamera has no view named '" + name + "'");
}

void CityPreviewCamera::Update() {
  Input* in = world().service<Input>();
  if (!in) return;
  float dt = world().time().unscaledDeltaTime;
  auto key = [&](KeyCode k) { return in->GetKey(k) ? 1.f : 0.f; };
  yaw += (key(KeyCode::Right) - key(KeyCode::Left)) * turnRate * dt;
  // Stops 5 degrees short of straight up or down. At 70 degrees a second, a 0.1 s frame with Down
  // held takes 80 to 85, not 87.
  pitch = std::clamp(pitch + (key(KeyCode::Down) - key(KeyCode::Up)) * turnRate * dt, -85.f, 85.f);
  Quaternion q = Quaternion::Euler(pitch, yaw, 0);
  Vector3 move =
      q * Vector3{key(KeyCode::D) - key(KeyCode::A), 0, key(KeyCode::W) - key(KeyCode::S)};
  // Added after the rotation, so E and Q follow the world's vertical however far the camera is
  // tilted.
  move.y += key(KeyCode::E) - key(KeyCode::Q);
  float fast = in->GetKey(KeyCode::LeftShift) ? 4.f : 1.f;
  transform()->SetPositionAndRotation(transform()->position() + move * (speed * fast * dt), q);
}

void BuildCityPreviewScene(World& w, Scene&) {
  CityPlaces places = BuildCityGeometry(w);
  // Some of the slots taken, so the bays read as a car park.
  auto cars = GarageCarTemplates(CarRole::Other);
  // Needs at least ten slots and one template. With four templates, slots 6 and 9 would get cars 2
  // and 1.
  for (size_t k : {0u, 1u, 3u, 4u, 6u, 9u})
    w.Instantiate(*cars[k % cars.size()], places.parkingSlots[k], Quaternion::identity());
  GameObject* cam = w.CreateGameObject("Main Camera");
  cam->tag = std::string(tags::MainCamera);
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 55;
  camera->farClipPlane = 900;
  camera->backgroundColor = city::kSky;
  cam->AddComponent<CityPreviewCamera>()->View("lot");
}

}  // namespace carcity
