#pragma once
// The OpenGL renderer's programs and off-screen buffers, shared by its source files.
#include <epoxy/gl.h>

#include "platform/render/gl_renderer.h"
#include "platform/render/gl_shaders.h"

namespace carcity {

// One mesh program per set of features (gl::LitFeature bits), built when first drawn with.
struct GlRenderer::LitProgram {
  GLuint id = 0;
  bool tried = false;
  unsigned stamp = 0;  // the camera whose uniforms it holds
  GLint model, viewProj, normalMatrix, shadowMatrix, color, linearColor, mainST, decalST, emission,
      gloss, metal, cameraPos, lightCount, lightPos, lightDir, lightColor, lightSpot, shadowLight,
      shadowTexel, fog, mainTex, decalTex, shadowMap, opaque, shadowNormalOffset, shadowExtent,
      coat, encode, envZenith, envHorizon, envGround, envBoxCount, envBoxDir, envBoxDiffuse,
      envLobe, envCoatLobe, skinned;
};

struct GlRenderer::Programs {
  LitProgram lit[gl::kLitFeatureSets];
  // What every mesh program of one camera shares, set on each program the camera draws with.
  struct LitCamera {
    unsigned stamp = 0;
    float viewProj[16], shadowMatrix[16];
    float cameraPos[3], fog[4], encode;
    float envZenith[3], envHorizon[3], envGround[3];
    int boxCount;
    float boxDir[12], boxDiffuse[12], coatLobe[16];
    int lightCount;
    float lightPos[32], lightDir[32], lightColor[32], lightSpot[32];
    int shadowLight;
    float shadowTexel[2], shadowExtent, shadowNormalOffset;
  } camera;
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
    GLint tex, bloom, amount, rect;
  } finish, finishGlow;

  ~Programs() {
    for (const LitProgram& l : lit)
      if (l.id) glDeleteProgram(l.id);
    for (GLuint p : {depth.id, ui.id, bright.id, blur.id, copy.id, finish.id, finishGlow.id})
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
