#pragma once
// The OpenGL renderer as the rest of the game reaches it. This header holds no OpenGL types: the
// renderer's own headers (gl_*.h) are for src/platform/render/ alone.
#include <memory>

#include "platform/core/log.h"
#include "platform/render/font.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace carcity {

// The OpenGL 3.3 renderer on `window`, or null (with a log line) when its shaders cannot be built
// on this context. It must be destroyed before `window`; `log` and `font` must outlive it.
std::unique_ptr<Renderer> CreateOpenGlRenderer(Window& window, Log& log, Font& font);

}  // namespace carcity
