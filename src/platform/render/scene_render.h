#pragma once
// The scene side of rendering: components that put meshes, cameras and lights into a World, and
// the system that turns them into FrameData for the renderer every frame.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/render/render_types.h"
#include "platform/render/renderer.h"

namespace carcity {

class MeshFilter : public Component {
  CARCITY_COMPONENT_NO_METHODS(MeshFilter)
 public:
  std::shared_ptr<Mesh> mesh;
};

class MeshRenderer : public Component {
  CARCITY_COMPONENT_NO_METHODS(MeshRenderer)
 public:
  // One material for the whole mesh (sub-meshes are separate objects in this game).
  std::shared_ptr<Material> material;
  int sortingOrder = 0;
  bool castShadows = true;
  // The material the renderer draws: its own copy once one has been asked for with
  // ownMaterial(), else the shared one.
  Material* ownMaterial();
};

// Draws an object in simpler forms when it is small on screen: each level lists the renderers
// drawn at it (a renderer may be in several levels; one in none is drawn at every size). Level i is
// shown while the object's `size` covers at least its `screenHeight` share of the view's height,
// the last level below that; the choice is made per camera, for the shadow map by the main camera.
class LodGroup : public Component {
  CARCITY_COMPONENT_NO_METHODS(LodGroup)
 public:
  struct Level {
    float screenHeight = 0;
    std::vector<Ref<MeshRenderer>> renderers;
  };
  std::vector<Level> levels;  // most detailed first, at most kMaxLodLevels
  Vector3 localCentre;
  float size = 1.f;  // metres, the object's largest extent
};

class Camera : public Component {
  CARCITY_COMPONENT_NO_METHODS(Camera)
 public:
  float fieldOfView = 60.f;
  // Orthographic cameras see a box `orthographicSize` high above and below their axis (half the
  // view's height), as wide as the target's aspect makes it.
  bool orthographic = false;
  float orthographicSize = 5.f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
  CameraClear clearFlags = CameraClear::SolidColor;
  float depth = 0;        // lower draws first
  Rect rect{0, 0, 1, 1};  // viewport fractions
  uint32_t cullingMask = 0xFFFFFFFFu;
  std::shared_ptr<Texture2D> targetTexture;
  bool bloom = false;

  // Projection for a target of `width` x `height` pixels.
  CameraData ToData(int width, int height) const;
  // Pixel position (origin top-left) of a world point; z is the distance along the view.
  Vector3 WorldToScreenPoint(Vector3 p, int width, int height) const;
  // The ray from the near plane through pixel `screen` (origin top-left, y down): its start and
  // unit direction.
  struct Ray {
    Vector3 origin, direction;
  };
  Ray ScreenPointToRay(Vector2 screen, int width, int height) const;
  // The main camera: the first active, enabled Camera tagged "MainCamera".
  static Camera* main(World& world);
};

class Light : public Component {
  CARCITY_COMPONENT_NO_METHODS(Light)
 public:
  LightType type = LightType::Directional;
  Color color = Color::white();
  float intensity = 1.f;
  float range = 10.f;
  float spotAngle = 30.f;
  bool shadows = false;
};

// Scene-wide look: ambient light, what surfaces reflect, and fog. Without soft boxes the
// environment is the plain gradient of the ambient colour; with them (`studioLight` > 0) it is a
// studio whose panels shine at that brightness, its room tinted by the ambient colour.
struct RenderSettings {
  Color ambient{0.35f, 0.37f, 0.42f, 1.f};
  float studioLight = 0.f;
  FogSettings fog;
  Environment environment() const {
    return studioLight > 0 ? Environment::Studio(ambient, studioLight)
                           : Environment::FromAmbient(ambient);
  }
};

// Collects the frame and hands it to the renderer. Other layers (the UI) add what they draw
// through contributors, called in order after the scene's meshes, cameras and lights.
class RenderSystem : public System {
 public:
  RenderSystem(std::shared_ptr<Renderer> renderer) : renderer_(std::move(renderer)) {}
  void Render(World& world) override;

  // When false, frames are collected and drawn only on request (headless runs draw for a
  // screenshot only).
  bool drawEveryFrame = true;
  void RequestDraw() { drawRequested_ = true; }

  using Contributor = std::function<void(World&, FrameData&)>;
  void AddContributor(Contributor c) { contributors_.push_back(std::move(c)); }

  QualitySettings quality;
  RenderSettings settings;
  Renderer& renderer() { return *renderer_; }
  const FrameData& lastFrame() const { return frame_; }
  // Builds the frame without drawing it (tests look at what would be drawn).
  void Collect(World& world, FrameData& out);

 private:
  std::shared_ptr<Renderer> renderer_;
  std::vector<Contributor> contributors_;
  FrameData frame_;
  bool drawRequested_ = false;
};

// Installs a RenderSystem with `renderer` on the World (as a service and a frame system).
RenderSystem* InstallRenderer(World& world, std::shared_ptr<Renderer> renderer);

}  // namespace carcity
