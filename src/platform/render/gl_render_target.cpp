// The OpenGL renderer's cameras that draw into textures: on every frame before the screen, and on
// request (a canvas read back for saving).
#include <algorithm>

#include "platform/render/gl_renderer.h"
#include "platform/render/gl_renderer_state.h"

namespace carcity {

void GlRenderer::DrawTargets(const FrameData& frame) {
  // Read back so the pixels are on the CPU side too.
  for (const auto& cam : frame.cameras) {
    if (!cam.target || cam.target->empty()) continue;
    Texture2D& tex = *cam.target;
    gl::GpuTexture& g = cache_.Target(tex);
    RenderCamera(frame, cam, g.fbo, tex.width(), tex.height(), true);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, tex.width(), tex.height(), GL_RGBA, GL_UNSIGNED_BYTE, tex.pixels().data());
    tex.MarkChanged();
    if (g.mipmaps) {
      glBindTexture(GL_TEXTURE_2D, g.id);
      glGenerateMipmap(GL_TEXTURE_2D);
    }
    cache_.MarkCurrent(tex);
  }
}

void GlRenderer::RenderTargets(const FrameData& frame) {
  window_.MakeCurrent();
  ++frame_;
  cache_.BeginFrame(frame_);
  bool shadows = shadowsThisFrame_;
  shadowsThisFrame_ = false;  // the shadow map belongs to the last full frame's main camera
  DrawTargets(frame);
  shadowsThisFrame_ = shadows;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace carcity
