#pragma once
// The OpenGL renderer's programs and off-screen buffers, shared by its source files.
#include <epoxy/gl.h>

#include "platform/render/gl_renderer.h"

namespace carcity {

struct GlRenderer::Programs {
  struct Lit {
    GLuint id = 0;
    GLint model, viewProj, normalMatrix, shadowMatrix, color, mainST, decalST, hasDecal, emission,
        gloss, metal, lit, ambient, cameraPos, lightCount, lightPos, lightDir, lightColor,
        lightSpot, shadowLight, shadowTexel, fog, mainTex, decalTex, shadowMap, opaque,
        shadowNormalOffset, shadowExtent, coat, encode, envZenith, envHorizon, envGround,
        envBoxCount, envBoxDir, envBoxColor, skinned;
  } lit;
  struct Depth {
    GLuint id = 0;
    GLint model, viewProj, skinned;
  } depth;
  struct Ui {
    GLuint id = 0;
    GLint screen, tex;
  } ui;
  struct Bright {
    GLuint id = 0;
    GLint tex, texel, threshold;
  } bright;
  struct Blur {
    GLuint id = 0;
    GLint tex, step;
  } blur;
  struct Copy {
    GLuint id = 0;
    GLint tex, factor;
  } copy;
  struct Finish {
    GLuint id = 0;
    GLint tex, bloom, amount, rect, envBoxCount;
  } finish;

  ~Programs() {
    for (GLuint p : {lit.id, depth.id, ui.id, bright.id, blur.id, copy.id, finish.id})
      if (p) glDeleteProgram(p);
  }
};

// Off-screen buffers: the scene (multisampled when asked), its resolved copy, two quarter-size
// bloom buffers, the final 8-bit image the UI is drawn onto, and the shadow map.
struct GlRenderer::Targets {
  int width = 0, height = 0, samples = -1;
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  GLuint resolveFbo = 0, resolveTex = 0;
  GLuint bloomFbo[2] = {0, 0}, bloomTex[2] = {0, 0};
  GLuint finalFbo = 0, finalTex = 0, uiStencil = 0;
  GLuint shadowFbo = 0, shadowTex = 0;

  void FreeSized() {
    GLuint fbos[] = {sceneFbo, resolveFbo, bloomFbo[0], bloomFbo[1], finalFbo};
    glDeleteFramebuffers(5, fbos);
    GLuint rbs[] = {sceneColor, sceneDepth, uiStencil};
    glDeleteRenderbuffers(3, rbs);
    GLuint texs[] = {resolveTex, bloomTex[0], bloomTex[1], finalTex};
    glDeleteTextures(4, texs);
    sceneFbo = sceneColor = sceneDepth = resolveFbo = resolveTex = finalFbo = finalTex = 0;
    uiStencil = 0;
    bloomFbo[0] = bloomFbo[1] = bloomTex[0] = bloomTex[1] = 0;
  }
  ~Targets() {
    FreeSized();
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
  }
};

}  // namespace carcity
