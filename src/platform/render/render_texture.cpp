/*
 * Makes textures for cameras to draw into, draws a single camera on request, and copies pixel
 * rectangles out on the CPU. A request collects the whole scene through the RenderSystem but
 * replaces the frame's cameras with the one given, so reading the result back belongs after
 * RenderCameraNow.
 */
#include "platform/render/render_texture.h"

#include <algorithm>
#include <cstring>

#include "platform/core/world.h"
#include "platform/render/scene_render.h"

namespace carcity {

std::shared_ptr<Texture2D> MakeRenderTexture(int width, int height, std::string name) {
  auto t = std::make_shared<Texture2D>(width, height, Color32{0, 0, 0, 0});
  t->name = std::move(name);
  t->filterMode = FilterMode::Bilinear;
  t->wrapMode = WrapMode::Clamp;
  return t;
}

bool RenderCameraNow(World& world, const Camera& camera) {
  auto* rs = world.service<RenderSystem>();
  if (!rs || !camera.targetTexture || camera.targetTexture->empty()) return false;
  // A local frame, so the one behind RenderSystem::lastFrame is left alone.
  FrameData frame;
  rs->Collect(world, frame);
  frame.cameras.clear();
  frame.cameras.push_back(
      camera.ToData(camera.targetTexture->width(), camera.targetTexture->height()));
  rs->renderer().RenderTargets(frame);
  return true;
}

Texture2D ReadPixels(const Texture2D& source, int x, int y, int w, int h) {
  Texture2D out(std::max(w, 0), std::max(h, 0));
  out.filterMode = FilterMode::Bilinear;
  if (out.empty()) return out;
  auto dst = out.pixels();
  auto src = source.pixels();
  // Columns are clipped once for all rows: x = -2, w = 5 gives x0 = 0, x1 = 3, written from column
  // 2 of the output.
  int x0 = std::max(x, 0), x1 = std::min(x + out.width(), source.width());
  for (int row = 0; row < out.height(); ++row) {
    int sy = y + row;
    if (sy < 0 || sy >= source.height() || x1 <= x0) continue;
    std::memcpy(&dst[(static_cast<size_t>(row) * out.width() + (x0 - x)) * 4],
                &src[(static_cast<size_t>(sy) * source.width() + x0) * 4],
                static_cast<size_t>(x1 - x0) * 4);
  }
  out.MarkChanged();
  return out;
}

}  // namespace carcity
