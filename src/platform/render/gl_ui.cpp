// The OpenGL renderer's UI pass: rectangles, images with fills, and text, in the order given,
// batched while the texture, clip rectangle and stencil state stay the same. Masks use the final
// image's stencil, cleared at the start of the pass when a draw of the frame uses it.
#include <algorithm>
#include <cmath>

#include "platform/render/gl_renderer.h"
#include "platform/render/gl_renderer_state.h"

namespace carcity {

// Goes over frame.ui twice: first to lay out text, then to turn the draws into triangles that
// FlushUi draws when the state changes. Nothing is reordered, because later draws blend over
// earlier ones.
void GlRenderer::RenderUi(const FrameData& frame, int w, int h) {
  if (frame.ui.empty()) return;
  // Lay out all text first: a glyph added late may grow an atlas and move the earlier glyphs,
  // so lay out again when that happened.
  std::vector<TextLayout> layouts(frame.ui.size());
  for (int attempt = 0; attempt < 2; ++attempt) {
    bool grew = false;
    for (size_t i = 0; i < frame.ui.size(); ++i) {
      const UiText* t = std::get_if<UiText>(&frame.ui[i]);
      if (!t) continue;
      Font& font = t->font ? *t->font : font_;
      uint64_t generation = font.atlasGeneration();
      layouts[i] = font.Layout(t->text, t->rect, t->settings());
      // One growth repeats the layout of all texts, since those placed earlier may share the font
      // whose atlas changed.
      grew |= font.atlasGeneration() != generation;
    }
    if (!grew) break;
  }

  glBindFramebuffer(GL_FRAMEBUFFER, targets_->finalFbo);
  glViewport(0, 0, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own factors so that it adds up as a + dst * (1 - a): 0.5 over an opaque pixel
  // stays 1, where the colour factors would give 0.5 * 0.5 + 1 * 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  bool stencilUsed = std::any_of(frame.ui.begin(), frame.ui.end(), [](const UiDraw& d) {
    return std::visit([](const auto& x) { return x.stencil.used(); }, d);
  });
  if (stencilUsed) {
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
  }
  glUseProgram(programs_->ui.id);
  glUniform2f(programs_->ui.screen, static_cast<float>(w), static_cast<float>(h));
  glUniform1i(programs_->ui.tex, 0);
  glActiveTexture(GL_TEXTURE0);

  std::vector<UiVertex> verts;
  GLuint batchTex = 0;
  std::optional<Rect> batchClip;
  UiStencil batchStencil;
  auto add = [&](GLuint tex, const std::optional<Rect>& clip, const UiStencil& stencil,
                 const Rect& r, Vector2 uvTL, Vector2 uvBR, Color c, const UiQuad* fill) {
    // The waiting vertices belong to the old state, so they must be flushed before the three
    // assignments below replace it.
    if (!verts.empty() && (tex != batchTex || clip != batchClip || stencil != batchStencil))
      FlushUi(verts, batchTex, batchClip, batchStencil, w, h);
    batchTex = tex;
    batchClip = clip;
    batchStencil = stencil;
    // Glyphs pass a null fill and keep these values. Fill settings travel in the vertices, so
    // quads with different fills can share a batch.
    float fm = 0, fa = 1, fo = 0, fc = 1;
    if (fill) {
      fm = static_cast<float>(static_cast<int>(fill->fill));
      fa = fill->fillAmount;
      fo = static_cast<float>(fill->fillOrigin);
      fc = fill->fillClockwise ? 1.f : 0.f;
    }
    auto v = [&](float x, float y, float u, float vv, float lx, float ly) {
      verts.push_back({x, y, u, vv, c.r, c.g, c.b, c.a, lx, ly, fm, fa, fo, fc});
    };
    float x0 = r.x, y0 = r.y, x1 = r.xMax(), y1 = r.yMax();
    // The last two numbers are the position inside the rectangle, 1 at the top edge although
    // screen y grows downwards.
    v(x0, y0, uvTL.x, uvTL.y, 0, 1);
    v(x1, y0, uvBR.x, uvTL.y, 1, 1);
    v(x1, y1, uvBR.x, uvBR.y, 1, 0);
    v(x0, y0, uvTL.x, uvTL.y, 0, 1);
    v(x1, y1, uvBR.x, uvBR.y, 1, 0);
    v(x0, y1, uvTL.x, uvBR.y, 0, 0);
  };

  for (size_t i = 0; i < frame.ui.size(); ++i) {
    if (const UiQuad* q = std::get_if<UiQuad>(&frame.ui[i])) {
      if (q->rect.width <= 0 || q->rect.height <= 0) continue;
      GLuint tex = q->texture && !q->texture->empty() ? cache_.Texture(*q->texture, 0) : white_;
      // Texture v runs upwards: with uv.y 0.25 and a height of 0.5, the top edge samples at 0.75
      // and the bottom edge at 0.25.
      add(tex, q->clip, q->stencil, q->rect, {q->uv.x, q->uv.y + q->uv.height},
          {q->uv.x + q->uv.width, q->uv.y}, q->color, q);
    } else if (const UiText* t = std::get_if<UiText>(&frame.ui[i])) {
      if (layouts[i].quads.empty()) continue;
      Font& font = t->font ? *t->font : font_;
      GLuint tex = cache_.Texture(font.atlas(), 0);
      for (const GlyphQuad& g : layouts[i].quads)
        add(tex, t->clip, t->stencil, g.rect, g.uvTopLeft, g.uvBottomRight, t->color, nullptr);
    }
  }
  if (!verts.empty()) FlushUi(verts, batchTex, batchClip, batchStencil, w, h);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  // The write masks are opened again because glClear obeys them too, so closed ones would hold
  // back later clears.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

// Sets the state of one batch, draws it and empties verts for the caller to refill. Scissor and
// stencil are switched off explicitly when unused, as the batch before may have left them on.
void GlRenderer::FlushUi(std::vector<UiVertex>& verts, GLuint texture,
                         const std::optional<Rect>& clip, const UiStencil& stencil, int w, int h) {
  if (clip) {
    int x0 = std::clamp(static_cast<int>(std::lround(clip->x)), 0, w);
    int x1 = std::clamp(static_cast<int>(std::lround(clip->xMax())), 0, w);
    int y0 = std::clamp(static_cast<int>(std::lround(clip->y)), 0, h);
    int y1 = std::clamp(static_cast<int>(std::lround(clip->yMax())), 0, h);
    glEnable(GL_SCISSOR_TEST);
    // glScissor counts from the bottom edge, clip from the top: with h = 720, a clip from y 100 to
    // 300 starts at 720 - 300 = 420 and is 200 high. A negative size would be a GL error.
    glScissor(x0, h - y1, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  if (stencil.used()) {
    // GL compares ref against the stored value the same way round as UiStencil::Passes.
    static constexpr GLenum kCompare[9] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                           GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    int c = std::clamp(static_cast<int>(stencil.compare), 0, 8);
    GLenum pass = stencil.op == UiStencilOp::Increment   ? GL_INCR
                  : stencil.op == UiStencilOp::Decrement ? GL_DECR
                                                         : GL_KEEP;
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    glStencilFunc(kCompare[c], std::clamp(stencil.ref, 0, 255), 0xFF);
    // Only pixels that pass change the count; GL_INCR and GL_DECR stop at 255 and 0, like the CPU
    // renderer.
    glStencilOp(GL_KEEP, GL_KEEP, pass);
  } else {
    glDisable(GL_STENCIL_TEST);
  }
  GLboolean write = stencil.colorWrite ? GL_TRUE : GL_FALSE;
  // The stencil is still updated while colours are masked off, so a mask can be drawn without
  // being seen.
  glColorMask(write, write, write, write);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(UiVertex)),
               verts.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
  verts.clear();
}

}  // namespace carcity
