#pragma once
// A renderer draws FrameData: the OpenGL one into a window, the headless one into memory.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

  // Where a frame's time goes, for benchmarks: while on, the renderer waits for each of its
  // passes to finish and keeps their wall times (milliseconds) of the last frame, in drawing
  // order. Waiting costs a little itself, so frames a second are measured with this off.
  virtual void SetMeasurePasses(bool on) { (void)on; }
  virtual std::vector<std::pair<std::string, double>> PassTimes() const { return {}; }
  // The same passes' processor time on the rendering thread, ms: with the software renderer
  // drawing on that thread (LP_NUM_THREADS=0) a figure that the machine's load hardly moves.
  virtual std::vector<std::pair<std::string, double>> PassCpuTimes() const { return {}; }
};

}  // namespace carcity
