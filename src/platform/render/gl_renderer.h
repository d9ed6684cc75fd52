#pragma once
// The OpenGL 3.3 renderer: per-pixel lighting (directional, point and spot lights, gloss and
// metal), albedo and decal textures, emission, fog, a directional shadow map, alpha-blended and
// additive materials sorted back to front, MSAA, bloom, render-target cameras, and the UI pass
// (images, fills, text). The scene is drawn into off-screen buffers and copied to the window, so
// ReadPixels can always return the last frame.
#include <epoxy/gl.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/font.h"
#include "platform/render/gl_resources.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace carcity {

class GlRenderer : public Renderer {
 public:
  // Null, with a log line, when the shaders cannot be built on this context. The renderer must
  // be destroyed before `window`; `log` and `font` must outlive it.
  static std::unique_ptr<GlRenderer> Create(Window& window, Log& log, Font& font);
  ~GlRenderer() override;

  // Draws the frame and shows it in the window.
  void Render(const FrameData& frame) override;
  void RenderTargets(const FrameData& frame) override;
  Texture2D ReadPixels() override;
  int width() const override { return window_.width(); }
  int height() const override { return window_.height(); }
  std::string_view name() const override { return "opengl"; }
  bool skinsOnGpu() const override { return gpuSkinning_; }
  // Off: skinned meshes come posed on the CPU, as for the headless renderer (benchmarks compare).
  void SetGpuSkinning(bool on) { gpuSkinning_ = on && bonesUbo_ != 0; }
  void SetMeasurePasses(bool on) override { measure_ = on; }
  std::vector<std::pair<std::string, double>> PassTimes() const override { return passTimes_; }
  std::vector<std::pair<std::string, double>> PassCpuTimes() const override {
    return passCpuTimes_;
  }

 private:
  struct Programs;
  struct Targets;
  struct LitProgram;
  struct UiVertex {
    float x, y, u, v, r, g, b, a, lx, ly, fillMethod, fillAmount, fillOrigin, fillClockwise;
  };

  GlRenderer(Window& window, Log& log, Font& font);
  bool Init();
  void EnsureTargets(int width, int height, int samples);
  void RenderShadows(const FrameData& frame, const CameraData* main);
  // The target cameras of the frame, each read back into its texture.
  void DrawTargets(const FrameData& frame);
  void RenderCamera(const FrameData& frame, const CameraData& camera, GLuint fbo, int width,
                    int height, bool flipY);
  void DrawMesh(const FrameData& frame, const DrawItem& item, const Matrix4x4& viewProj,
                bool flipY);
  void ApplyBloom(const CameraData& camera, int width, int height);
  void RenderUi(const FrameData& frame, int width, int height);
  void FlushUi(std::vector<UiVertex>& verts, GLuint texture, const std::optional<Rect>& clip,
               const UiStencil& stencil, int width, int height);
  void DrawScreenTriangle();
  // The mesh program with `features` (gl::LitFeature bits), built on first use; null when it
  // does not build. UseLit also makes it current with the camera's shared uniforms.
  LitProgram* BuildLitProgram(unsigned features);
  const LitProgram* UseLit(unsigned features);
  // The item's GPU mesh; for a skinned item also puts its bones in the bone block and sets
  // `skinnedLoc` (the program's switch) to match.
  const gl::GpuMesh* MeshFor(const DrawItem& item, GLint skinnedLoc);
  // With measuring on: waits for the GL and books the time since the last mark under `pass`.
  void MarkPass(const char* pass);

  Window& window_;
  Log& log_;
  Font& font_;
  gl::ResourceCache cache_;
  std::unique_ptr<Programs> programs_;
  std::unique_ptr<Targets> targets_;
  uint64_t frame_ = 0;
  bool es_ = false;
  GLuint emptyVao_ = 0, uiVao_ = 0, uiVbo_ = 0, white_ = 0;
  Matrix4x4 shadowMatrix_;
  int shadowLight_ = -1;  // index into the selected lights, per camera
  bool shadowsThisFrame_ = false;
  Vector3 shadowDirection_;
  float shadowTexelWorld_ = 0;
  int shadowSize_ = 2048;  // texels of the shadow map this frame
  GLuint bonesUbo_ = 0;    // three rows per bone, kMaxGpuBones bones
  bool gpuSkinning_ = false;
  bool measure_ = false;
  std::vector<std::pair<std::string, double>> passTimes_, passCpuTimes_;
  std::chrono::steady_clock::time_point passStart_;
  double passCpuStart_ = 0;  // ms of this thread's processor time
};

}  // namespace carcity
