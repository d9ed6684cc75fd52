#pragma once
// A renderer draws FrameData: the OpenGL one into a window, the headless one into memory.
#include <string_view>

#include "platform/render/render_types.h"

namespace carcity {

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Render(const FrameData& frame) = 0;
  // The last frame rendered, top row first (a black image before the first frame).
  virtual Texture2D ReadPixels() = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual std::string_view name() const = 0;
};

}  // namespace carcity
