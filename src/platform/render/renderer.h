#pragma once
// A renderer draws FrameData: the OpenGL one into a window, the headless one into memory.
#include <string_view>

#include "platform/render/render_types.h"

namespace carcity {

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Render(const FrameData& frame) = 0;
  // Draws only the cameras of `frame` that have a target texture, leaving the screen and the
  // window as they are (a camera rendered on request).
  virtual void RenderTargets(const FrameData& frame) { (void)frame; }
  // The last frame rendered, top row first (a black image before the first frame).
  virtual Texture2D ReadPixels() = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual std::string_view name() const = 0;
  // Whether it poses skinned meshes itself (DrawItem::skin); otherwise they come posed.
  virtual bool skinsOnGpu() const { return false; }
};

}  // namespace carcity
