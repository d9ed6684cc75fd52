#pragma once
// Draws FrameData on the CPU, without a window or GPU: Lambert and Blinn-Phong lighting per vertex
// with textures per pixel, a depth buffer, blended and additive materials, render-target cameras,
// and the UI (rectangles, images, fills, text, stencil masks). No shadows, bloom or MSAA. Used by
// `carcity --headless` and by tests.
#include <cstdint>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/font.h"
#include "platform/render/renderer.h"
#include "platform/render/software_raster.h"

namespace carcity {

class HeadlessRenderer : public Renderer {
 public:
  HeadlessRenderer(Log& log, Font& font, int width = 640, int height = 360);

  void Resize(int width, int height);
  void Render(const FrameData& frame) override;
  void RenderTargets(const FrameData& frame) override;
  Texture2D ReadPixels() override;
  int width() const override { return screen_.width; }
  int height() const override { return screen_.height; }
  std::string_view name() const override { return "headless"; }

 private:
  void DrawCamera(const FrameData& frame, const CameraData& camera, raster::Canvas& canvas);
  void DrawMesh(const FrameData& frame, const CameraData& camera,
                const std::vector<LightData>& lights, const DrawItem& item, raster::Canvas& canvas,
                const raster::PixelRect& viewport);
  void DrawUi(const FrameData& frame, raster::Canvas& canvas);

  Log& log_;
  Font& font_;
  raster::Canvas screen_;
  raster::Canvas offscreen_;
  std::vector<raster::Vertex> vertices_;
  std::vector<uint8_t> uiStencil_;
};

}  // namespace carcity
