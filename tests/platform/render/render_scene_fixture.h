/*
 * Builds a complete frame in memory for a renderer to draw. The Scene constructor sets up the
 * camera, light and ambient colour but adds no items, so a test calls Add for whatever it wants
 * visible, including the box.
 */
#pragma once
// A small scene both renderer tests draw: a camera at (0, 0, -5) looking along +Z at a unit box.
#include <memory>

#include "platform/render/mesh_builders.h"
#include "platform/render/renderer.h"

namespace carcity::render_test {

inline CameraData FrontCamera(float aspect, Vector3 position = {0, 0, -5}) {
  CameraData cam;
  cam.position = position;
  cam.view = Matrix4x4::View(position, Quaternion::identity());
  cam.proj = Matrix4x4::Perspective(60, aspect, 0.1f, 100);
  cam.clearColor = {0.1f, 0.2f, 0.3f, 1};
  return cam;
}

inline LightData Sun(Vector3 direction) {
  LightData l;
  l.type = LightType::Directional;
  l.direction = direction.normalized();
  l.intensity = 1;
  return l;
}

struct Scene {
  Mesh box = meshes::Box({1, 1, 1});
  Material red;
  FrameData frame;

  Scene(float aspect) {
    red.SetColor("_Color", {0.9f, 0.1f, 0.1f, 1});
    red.SetFloat("_Glossiness", 0.f);
    frame.cameras.push_back(FrontCamera(aspect));
    frame.lights.push_back(Sun({0.3f, -0.5f, 1}));
    frame.ambient = {0.2f, 0.2f, 0.2f, 1};
  }
  // The item keeps the addresses of mesh and mat, so both must outlive the frame and neither may
  // be a temporary. Change the returned item before the next Add, as growing the list may move it.
  DrawItem& Add(const Mesh& mesh, const Material& mat, Vector3 at,
                Quaternion rot = Quaternion::identity(), Vector3 scale = Vector3::one()) {
    frame.items.push_back({&mesh, &mat, Matrix4x4::TRS(at, rot, scale)});
    return frame.items.back();
  }
};

inline Color32 Clear32(const CameraData& cam) {
  return Color32::From(cam.clearColor);
}

}  // namespace carcity::render_test
