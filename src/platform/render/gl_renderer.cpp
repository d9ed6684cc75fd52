/*
 * Draws one FrameData at a time through OpenGL, in a fixed chain of passes: shadow map, cameras
 * with targets, screen cameras into a floating-point scene buffer, resolve, glow, finishing into
 * an 8-bit image, UI, then a copy to the window. Each pass leaves its result in a texture or
 * member that a later one reads, so their order matters. Camera-wide shader values are gathered
 * once per camera under a stamp, and each mesh program uploads them when it is first used with
 * that stamp. Mesh programs are built on demand by feature set, while size-dependent buffers are
 * rebuilt only when the window size or sample count changes.
 */
#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

#include "platform/render/draw_list.h"
#include "platform/render/gl_renderer_state.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/opengl.h"
#include "platform/render/pbr_shading.h"

namespace carcity {
namespace {

// Side of the shadow texture, which is allocated once at this size. RenderShadows clamps the
// requested size to 256..2048 and draws into a corner, so changing the shadow quality needs no new
// texture.
constexpr int kShadowMapSize = 2048;

// Determinant of the upper left 3 x 3 part. Its sign tells whether a transform mirrors: a scale of
// (-1, 1, 1) gives -1, and DrawMesh then swaps the front-face winding.
float Det3(const Matrix4x4& m) {
  return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
         m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
         m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

// Flips clip-space y: images drawn into textures then come out top row first in memory.
Matrix4x4 FlipY() {
  // Relies on a default Matrix4x4 being the identity, so that only y changes sign.
  Matrix4x4 f;
  f.at(1, 1) = -1;
  return f;
}

}  // namespace

// Construction and GL setup are separate so that a failed setup can be reported as null. The
// destructor then runs on a half-built renderer.
std::unique_ptr<GlRenderer> GlRenderer::Create(Window& window, Log& log, Font& font) {
  std::unique_ptr<GlRenderer> r(new GlRenderer(window, log, font));
  if (!r->Init()) return nullptr;
  return r;
}

GlRenderer::GlRenderer(Window& window, Log& log, Font& font)
    : window_(window), log_(log), font_(font), cache_(log) {}

// GL deletes act on the current context, so it is made current first. Ids are tested because Init
// may have stopped before creating them. Members are destroyed after this body, with that context
// still current.
GlRenderer::~GlRenderer() {
  window_.MakeCurrent();
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
  if (uiVbo_) glDeleteBuffers(1, &uiVbo_);
  if (white_) glDeleteTextures(1, &white_);
  if (bonesUbo_) glDeleteBuffers(1, &bonesUbo_);
}

// Returns false only when a shader program cannot be built. An incomplete shadow framebuffer is
// logged and setup still succeeds.
bool GlRenderer::Init() {
  window_.MakeCurrent();
  // The query looks at the current context, so it has to follow MakeCurrent. Its answer is passed
  // to each BuildProgram call.
  es_ = !epoxy_is_desktop_gl();
  programs_ = std::make_unique<Programs>();
  Programs& p = *programs_;
  // The fullest mesh program up front, so a driver that cannot build it fails here; the
  // others as materials first need them.
  constexpr unsigned kAll = gl::kLitShaded | gl::kLitCoat | gl::kLitDecal | gl::kLitShadow;
  // BuildLitProgram stores into programs_, so that must exist by now. The program built here is
  // also the one whose bone block is looked up further down.
  if (!BuildLitProgram(kAll)) return false;
  p.depth.id = gl::BuildProgram(log_, gl::ShaderKind::kDepth, es_);
  p.ui.id = gl::BuildProgram(log_, gl::ShaderKind::kUi, es_);
  p.bright.id = gl::BuildProgram(log_, gl::ShaderKind::kBright, es_);
  p.blur.id = gl::BuildProgram(log_, gl::ShaderKind::kBlur, es_);
  p.copy.id = gl::BuildProgram(log_, gl::ShaderKind::kCopy, es_);
  p.finish.id = gl::BuildProgram(log_, gl::ShaderKind::kFinish, es_);
  p.finishGlow.id = gl::BuildProgram(log_, gl::ShaderKind::kFinishGlow, es_);
  if (!p.depth.id || !p.ui.id || !p.bright.id || !p.blur.id || !p.copy.id || !p.finish.id ||
      !p.finishGlow.id)
    return false;

  auto loc = [](GLuint prog, const char* name) { return glGetUniformLocation(prog, name); };
  p.depth.model = loc(p.depth.id, "uModel");
  p.depth.viewProj = loc(p.depth.id, "uViewProj");
  p.depth.skinned = loc(p.depth.id, "uSkinned");
  // The bone block of the mesh programs reads binding point 0.
  GLuint litBones = glGetUniformBlockIndex(p.lit[kAll].id, "Bones"),
         depthBones = glGetUniformBlockIndex(p.depth.id, "Bones");
  // GPU skinning needs the block in both the mesh and the depth program; with only one of them, a
  // character and its shadow could take different poses. Otherwise bonesUbo_ stays 0, which makes
  // MeshFor use the plain mesh.
  if (litBones != GL_INVALID_INDEX && depthBones != GL_INVALID_INDEX) {
    glUniformBlockBinding(p.depth.id, depthBones, 0);
    glGenBuffers(1, &bonesUbo_);
    glBindBuffer(GL_UNIFORM_BUFFER, bonesUbo_);
    // Each bone takes 3 rows of 4 floats, 48 bytes; the last row of the matrix is not stored.
    // MeshFor rewrites the front of this buffer for each skinned draw.
    glBufferData(GL_UNIFORM_BUFFER, kMaxGpuBones * 3 * 4 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, bonesUbo_);
    gpuSkinning_ = true;
  } else {
    log_.Write("gl: no bone block; skinned meshes are posed on the CPU");
  }
  p.ui.screen = loc(p.ui.id, "uScreen");
  p.ui.tex = loc(p.ui.id, "uTex");
  p.bright.tex = loc(p.bright.id, "uTex");
  p.bright.texel = loc(p.bright.id, "uTexel");
  p.bright.threshold = loc(p.bright.id, "uThreshold");
  p.blur.tex = loc(p.blur.id, "uTex");
  p.blur.step = loc(p.blur.id, "uStep");
  p.copy.tex = loc(p.copy.id, "uTex");
  p.copy.factor = loc(p.copy.id, "uFactor");
  // Sampler units are stored in the program, so setting them once is enough: unit 0 for the scene,
  // unit 1 for the glow. Render must bind its textures to match.
  for (Programs::Finish* f : {&p.finish, &p.finishGlow}) {
    f->tex = loc(f->id, "uTex");
    f->bloom = loc(f->id, "uBloom");
    f->amount = loc(f->id, "uBloomAmount");
    f->rect = loc(f->id, "uBloomRect");
    glUseProgram(f->id);
    glUniform1i(f->tex, 0);
    glUniform1i(f->bloom, 1);
  }
  glUseProgram(0);

  // Holds no attributes. Core profiles refuse to draw without a bound vertex array, even when the
  // shader needs no vertex data.
  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  const GLsizei stride = sizeof(UiVertex);
  // Float counts of the five UI attributes, 14 in all, starting at floats 0, 2, 4, 8 and 10.
  // UiVertex must keep its fields in this order without padding, or the attributes read the wrong
  // values.
  const int sizes[5] = {2, 2, 4, 2, 4};
  size_t offset = 0;
  for (GLuint a = 0; a < 5; ++a) {
    glEnableVertexAttribArray(a);
    // Records the buffer bound at this moment, so uiVbo_ has to be bound before the loop.
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset * sizeof(float)));
    offset += static_cast<size_t>(sizes[a]);
  }
  glBindVertexArray(0);

  // A single white pixel bound wherever a material has no main texture or decal, so that the
  // samplers always have something valid to read.
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  targets_ = std::make_unique<Targets>();
  Targets& t = *targets_;
  glGenTextures(1, &t.shadowTex);
  glBindTexture(GL_TEXTURE_2D, t.shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling returns the result of a depth comparison instead of the depth: 1 where the reference
  // is no farther than the stored value, meaning lit. Linear filtering can then blend neighbouring
  // results into softer edges.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &t.shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.shadowTex, 0);
  // The framebuffer has depth only. Without turning off the draw and read buffers, some GL
  // versions report it as incomplete.
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    log_.Write("gl: shadow map framebuffer incomplete");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

// Returns the mesh program for a feature set, building it on first request. A failure is
// remembered through tried, so a program that does not compile is attempted once and not again at
// every draw. A fresh build leaves the program current, but a stored one is returned without
// binding it, so UseLit binds it itself.
GlRenderer::LitProgram* GlRenderer::BuildLitProgram(unsigned features) {
  LitProgram& l = programs_->lit[features % gl::kLitFeatureSets];
  if (l.tried) return l.id ? &l : nullptr;
  l.tried = true;
  l.id = gl::BuildProgram(log_, gl::ShaderKind::kLit, es_, features);
  if (!l.id) return nullptr;
  // A uniform that this feature set does not contain gets location -1, which glUniform calls
  // ignore. That lets DrawMesh set values without checking which ones the program has.
  auto loc = [&](const char* name) { return glGetUniformLocation(l.id, name); };
  l.model = loc("uModel");
  l.viewProj = loc("uViewProj");
  l.normalMatrix = loc("uNormalMatrix");
  l.shadowMatrix = loc("uShadowMatrix");
  l.color = loc("uColor");
  l.linearColor = loc("uLinearColor");
  l.mainST = loc("uMainST");
  l.decalST = loc("uDecalST");
  l.emission = loc("uEmission");
  l.gloss = loc("uGloss");
  l.metal = loc("uMetal");
  l.cameraPos = loc("uCameraPos");
  l.lightCount = loc("uLightCount");
  l.lightPos = loc("uLightPos");
  l.lightDir = loc("uLightDir");
  l.lightColor = loc("uLightColor");
  l.lightSpot = loc("uLightSpot");
  l.shadowLight = loc("uShadowLight");
  l.shadowTexel = loc("uShadowTexel");
  l.fog = loc("uFog");
  l.mainTex = loc("uMainTex");
  l.decalTex = loc("uDecalTex");
  l.shadowMap = loc("uShadowMap");
  l.opaque = loc("uOpaque");
  l.shadowNormalOffset = loc("uShadowNormalOffset");
  l.coat = loc("uCoat");
  l.shadowExtent = loc("uShadowExtent");
  l.encode = loc("uEncode");
  l.envZenith = loc("uEnvZenith");
  l.envHorizon = loc("uEnvHorizon");
  l.envGround = loc("uEnvGround");
  l.envBoxCount = loc("uEnvBoxCount");
  l.envBoxDir = loc("uEnvBoxDir");
  l.envBoxDiffuse = loc("uEnvBoxDiffuse");
  l.envLobe = loc("uEnvLobe");
  l.envCoatLobe = loc("uEnvCoatLobe");
  l.skinned = loc("uSkinned");
  // glUniform writes to the program in use, so it must be bound before the sampler units are set.
  glUseProgram(l.id);
  glUniform1i(l.mainTex, 0);
  glUniform1i(l.decalTex, 1);
  glUniform1i(l.shadowMap, 2);
  GLuint bones = glGetUniformBlockIndex(l.id, "Bones");
  if (bones != GL_INVALID_INDEX) glUniformBlockBinding(l.id, bones, 0);
  return &l;
}

// Binds the program for the features and brings its camera values up to date. Returns null when
// the program cannot be built, and DrawMesh then skips the item.
const GlRenderer::LitProgram* GlRenderer::UseLit(unsigned features) {
  LitProgram* found = BuildLitProgram(features);
  if (!found) return nullptr;
  LitProgram& l = *found;
  glUseProgram(l.id);
  const Programs::LitCamera& c = programs_->camera;
  // Uniform values stay with the program, so a hundred items with the same features under one
  // camera upload these once. RenderCamera raises the stamp, which makes each program upload again
  // on its next use.
  if (l.stamp == c.stamp) return &l;
  l.stamp = c.stamp;
  glUniformMatrix4fv(l.viewProj, 1, GL_FALSE, c.viewProj);
  glUniform1f(l.encode, c.encode);
  glUniform3fv(l.cameraPos, 1, c.cameraPos);
  glUniform4fv(l.fog, 1, c.fog);
  // Groups are sent only to programs with the matching feature. Stopping early after taking the
  // stamp works because a program's feature set does not change between calls.
  if (!(features & gl::kLitShaded)) return &l;
  glUniform3fv(l.envZenith, 1, c.envZenith);
  glUniform3fv(l.envHorizon, 1, c.envHorizon);
  glUniform3fv(l.envGround, 1, c.envGround);
  glUniform1i(l.envBoxCount, c.boxCount);
  // The full arrays are sent whatever the box count; RenderCamera zeroes the unused slots.
  glUniform3fv(l.envBoxDir, Environment::kMaxBoxes, c.boxDir);
  glUniform3fv(l.envBoxDiffuse, Environment::kMaxBoxes, c.boxDiffuse);
  glUniform4fv(l.envCoatLobe, Environment::kMaxBoxes, c.coatLobe);
  glUniform1i(l.lightCount, c.lightCount);
  if (c.lightCount > 0) {
    glUniform4fv(l.lightPos, c.lightCount, c.lightPos);
    glUniform4fv(l.lightDir, c.lightCount, c.lightDir);
    glUniform4fv(l.lightColor, c.lightCount, c.lightColor);
    glUniform4fv(l.lightSpot, c.lightCount, c.lightSpot);
  }
  if (!(features & gl::kLitShadow)) return &l;
  glUniform1i(l.shadowLight, c.shadowLight);
  glUniformMatrix4fv(l.shadowMatrix, 1, GL_FALSE, c.shadowMatrix);
  glUniform2fv(l.shadowTexel, 1, c.shadowTexel);
  glUniform1f(l.shadowExtent, c.shadowExtent);
  glUniform1f(l.shadowNormalOffset, c.shadowNormalOffset);
  return &l;
}

// Makes the buffers that depend on window size or sample count, and returns at once when none of
// the three values changed. Any change rebuilds them all, since attachments of one framebuffer
// must agree in sample count.
void GlRenderer::EnsureTargets(int w, int h, int samples) {
  Targets& t = *targets_;
  if (t.width == w && t.height == h && t.samples == samples) return;
  // Frees the old set before new ids overwrite the members. The shadow map is made once in Init
  // and not here, so it has to survive this call.
  t.FreeSized();
  t.width = w;
  t.height = h;
  t.samples = samples;
  auto texture = [](GLuint& tex, int tw, int th, GLenum internal, GLenum type) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), tw, th, 0, GL_RGBA, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  };
  auto fboFor = [this](GLuint& fbo, GLuint tex) {
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      log_.Write("gl: framebuffer incomplete");
  };
  // Without multisampling the scene is drawn straight into the texture the last pass reads,
  // so there is nothing to resolve.
  texture(t.resolveTex, w, h, GL_RGBA16F, GL_FLOAT);
  fboFor(t.resolveFbo, t.resolveTex);
  glGenRenderbuffers(1, &t.sceneDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.sceneDepth);
  // Uses the same sample count as the colour attachment, as completeness requires. A count of 0
  // gives ordinary storage that matches the resolve texture.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
  glGenFramebuffers(1, &t.sceneFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.sceneFbo);
  if (samples > 0) {
    glGenRenderbuffers(1, &t.sceneColor);
    glBindRenderbuffer(GL_RENDERBUFFER, t.sceneColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA16F, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.sceneColor);
  } else {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.resolveTex, 0);
  }
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            t.sceneDepth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    log_.Write("gl: scene framebuffer incomplete");
  for (int i = 0; i < 2; ++i) {
    // A 1920 x 1080 window gives 480 x 270; below 4 pixels a side stays at 1, because a zero-sized
    // texture cannot be drawn into. ApplyBloom computes the same size for its viewport and the two
    // must agree.
    texture(t.bloomTex[i], std::max(w / 4, 1), std::max(h / 4, 1), GL_RGBA16F, GL_FLOAT);
    fboFor(t.bloomFbo[i], t.bloomTex[i]);
  }
  texture(t.finalTex, w, h, GL_RGBA8, GL_UNSIGNED_BYTE);
  fboFor(t.finalFbo, t.finalTex);
  // The UI's masks draw into the final image's stencil.
  glGenRenderbuffers(1, &t.uiStencil);
  glBindRenderbuffer(GL_RENDERBUFFER, t.uiStencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            t.uiStencil);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    log_.Write("gl: final framebuffer incomplete");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws three vertices without any vertex data, so the vertex shader has to place them from the
// vertex index. The caller sets the program, textures, viewport and framebuffer first.
void GlRenderer::DrawScreenTriangle() {
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

namespace {
// CPU time used by this thread, in milliseconds: 2 s and 500,000,000 ns give 2500. Time spent
// asleep, such as waiting for the GPU, is not counted, unlike on the steady clock.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}
}  // namespace

// Ends a measured pass: records the wall and CPU time since the previous mark, then restarts both
// clocks. Each call must therefore come right after the work it names.
void GlRenderer::MarkPass(const char* pass) {
  if (!measure_) return;
  // GL queues its work, so without waiting here the cost would show up in a later pass. The wait
  // itself slows the frame, hence the early return when not measuring.
  glFinish();
  auto now = std::chrono::steady_clock::now();
  double cpu = ThreadCpuMs();
  passTimes_.emplace_back(pass,
                          std::chrono::duration<double, std::milli>(now - passStart_).count());
  passCpuTimes_.emplace_back(pass, cpu - passCpuStart_);
  passStart_ = now;
  passCpuStart_ = cpu;
}

void GlRenderer::Render(const FrameData& frame) {
  window_.MakeCurrent();
  ++frame_;
  passTimes_.clear();
  passCpuTimes_.clear();
  if (measure_) {
    // Finishes work left from before this frame so that it is not charged to the shadow pass.
    glFinish();
    passStart_ = std::chrono::steady_clock::now();
    passCpuStart_ = ThreadCpuMs();
  }
  cache_.BeginFrame(frame_);
  // A window of zero size would give incomplete framebuffers, so at least one pixel is drawn.
  int w = std::max(window_.width(), 1), h = std::max(window_.height(), 1);
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Rounds down to a supported step, so 6 becomes 4, 3 becomes 2 and 1 becomes 0, then limits it
  // to what the driver offers.
  int samples = frame.quality.msaa >= 8   ? 8
                : frame.quality.msaa >= 4 ? 4
                : frame.quality.msaa >= 2 ? 2
                                          : 0;
  samples = std::min(samples, static_cast<int>(maxSamples));
  EnsureTargets(w, h, samples);
  Targets& t = *targets_;

  // The shadow box follows one camera: the first that draws to the screen, or simply the first if
  // all have targets. With no cameras it stays null and RenderShadows does nothing.
  const CameraData* main = nullptr;
  for (const auto& cam : frame.cameras)
    if (!cam.target) {
      main = &cam;
      break;
    }
  if (!main && !frame.cameras.empty()) main = &frame.cameras.front();
  // Comes before any camera is drawn, because RenderCamera reads the shadow map and the members
  // set here.
  RenderShadows(frame, main);
  MarkPass("shadows");
  DrawTargets(frame);
  MarkPass("targets");

  glBindFramebuffer(GL_FRAMEBUFFER, t.sceneFbo);
  // Clears obey the scissor and the write masks, which earlier passes may have left restricted.
  // They are reset so the whole buffer is cleared and areas no camera covers stay black.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClearDepth(1);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const CameraData* glowing = nullptr;
  for (const auto& cam : frame.cameras) {
    if (cam.target) continue;
    RenderCamera(frame, cam, t.sceneFbo, w, h, false);
    if (cam.bloom && frame.quality.bloom) glowing = &cam;
  }
  MarkPass("scene");

  // Resolve once; the glow (of the last screen camera that asks for it) is made from the
  // resolved scene and added in the last pass, which also tone-maps into sRGB.
  glDisable(GL_SCISSOR_TEST);
  if (t.samples > 0) {
    // The scissor also limits blits, so it is off by now. A multisampled source requires equal
    // source and destination sizes.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.resolveFbo);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  MarkPass("resolve");
  if (glowing) ApplyBloom(*glowing, w, h);
  MarkPass("bloom");
  glBindFramebuffer(GL_FRAMEBUFFER, t.finalFbo);
  glViewport(0, 0, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The plain variant is given no glow rectangle or amount, so frames without a glowing camera do
  // not depend on what bloomTex holds.
  const auto& F = glowing ? programs_->finishGlow : programs_->finish;
  glUseProgram(F.id);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, t.bloomTex[0]);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, t.resolveTex);
  if (glowing) {
    const Rect& vp = glowing->viewport;
    // Texture coordinates run up from the bottom; viewports down from the top.
    glUniform4f(F.rect, vp.x, 1.f - (vp.y + vp.height), vp.x + vp.width, 1.f - vp.y);
    glUniform1f(F.amount, std::max(glowing->bloomIntensity, 0.f));
  }
  DrawScreenTriangle();
  MarkPass("finish");
  // Drawn after tone mapping, straight into the finished image, so neither the glow nor the tone
  // mapping changes UI colours.
  RenderUi(frame, w, h);
  MarkPass("ui");

  // The window receives a copy. The final image stays intact after Present, when the back buffer's
  // contents are no longer defined, and ReadPixels depends on that.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t.finalFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  window_.Present();
  MarkPass("present");
  if (frame_ % 60 == 0) cache_.Collect();
}

// Fits a box around the main camera's surroundings as seen from the first shadow-casting
// directional light, and draws the depth of opaque items into the map. The matrix, light index and
// texel size it leaves in members are what RenderCamera passes to the shaders.
void GlRenderer::RenderShadows(const FrameData& frame, const CameraData* main) {
  shadowsThisFrame_ = false;
  // Cleared before any early return, so a frame without shadows cannot use the previous frame's
  // light.
  shadowLight_ = -1;
  if (!main || !frame.quality.shadows) return;
  std::vector<LightData> lights =
      SelectLights(frame.lights, main->position, frame.quality.pixelLightCount);
  for (size_t i = 0; i < lights.size(); ++i)
    if (lights[i].type == LightType::Directional && lights[i].shadows) {
      shadowLight_ = static_cast<int>(i);
      break;
    }
  if (shadowLight_ < 0) return;
  Vector3 dir = lights[static_cast<size_t>(shadowLight_)].direction.normalized();
  // A zero direction falls back to straight down, as it does in RenderCamera, so shading and
  // shadow agree.
  if (dir.sqrMagnitude() == 0) dir = Vector3::down();
  shadowDirection_ = dir;
  // A box around the near part of the main camera's view.
  Matrix4x4 camToWorld = main->view.inverse();
  Vector3 forward = camToWorld.MultiplyVector(Vector3::forward()).normalized();
  float dist = std::max(frame.quality.shadowDistance, 1.f);
  // With a shadow distance of 40 the radius is 30 and the centre lies 20 ahead, so the box is 60
  // wide.
  float radius = dist * 0.75f;
  Vector3 centre = main->position + forward * (dist * 0.5f);
  // LookRotation needs an up vector that is not parallel to the direction. A light shining almost
  // straight down would break that with the usual up.
  Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3::forward() : Vector3::up();
  Quaternion rot = Quaternion::LookRotation(dir, up);
  // Keep the box still relative to the light's texels so shadow edges do not crawl.
  Matrix4x4 lightView = Matrix4x4::View(Vector3::zero(), rot);
  Vector3 c = lightView.MultiplyPoint3x4(centre);
  shadowSize_ = std::clamp(frame.quality.shadowMapSize, 256, kShadowMapSize);
  float texel = 2 * radius / shadowSize_;
  shadowTexelWorld_ = texel;
  // Moves the box in whole texels. With a 60 wide box and a 1024 map a texel is about 0.0586, so a
  // centre at x = 1 snaps to 17 texels, about 0.996. The radius comes from the quality settings
  // alone, so the texel size stays constant as the camera moves.
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  // Reaches three radii both ways in depth, so that tall or distant objects between the light and
  // the box still cast shadows into it.
  Matrix4x4 proj = Matrix4x4::Ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                    c.z - radius * 3, c.z + radius * 3);
  shadowMatrix_ = proj * lightView;

  Targets& t = *targets_;
  glBindFramebuffer(GL_FRAMEBUFFER, t.shadowFbo);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearDepth(1);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depths slightly away from the light, so that surfaces do not shadow themselves
  // through rounding.
  glPolygonOffset(1.5f, 3.f);
  glUseProgram(programs_->depth.id);
  glUniformMatrix4fv(programs_->depth.viewProj, 1, GL_FALSE, shadowMatrix_.m.data());
  for (const auto& item : frame.items) {
    if (!item.castShadows || !item.mesh || !item.material) continue;
    // The map stores one depth per texel and cannot express partial cover, so blended and sorted
    // materials cast nothing.
    if (item.material->queue() >= kFirstSortedQueue || item.material->blend() != BlendMode::Opaque)
      continue;
    if (!DrawnAtLod(frame, item, *main)) continue;
    // MeshFor sets a uniform and may upload bones, so the depth program must already be in use.
    const gl::GpuMesh* g = MeshFor(item, programs_->depth.skinned);
    if (!g) continue;
    glUniformMatrix4fv(programs_->depth.model, 1, GL_FALSE, item.model.m.data());
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Set only once the map is complete. After any early return it is false, and RenderCamera then
  // reports no shadow light.
  shadowsThisFrame_ = true;
}

// Draws one camera into its part of a framebuffer of w x h pixels. With flipY it writes finished
// values with the top row first, for images used as textures; without it, linear light for the
// later passes. A viewport that rounds to nothing is skipped.
void GlRenderer::RenderCamera(const FrameData& frame, const CameraData& cam, GLuint fbo, int w,
                              int h, bool flipY) {
  auto px = [](float f, int n) { return std::clamp(static_cast<int>(std::lround(f * n)), 0, n); };
  // Rounds the edges and not the width, so neighbouring viewports meet exactly: two halves of 1001
  // pixels become 0..501 and 501..1001, with no gap or overlap.
  int x0 = px(cam.viewport.x, w), x1 = px(cam.viewport.x + cam.viewport.width, w);
  int top = px(cam.viewport.y, h), bottom = px(cam.viewport.y + cam.viewport.height, h);
  if (x1 <= x0 || bottom <= top) return;
  // GL rows count from the bottom; a flipped image keeps the top row first.
  int y0 = flipY ? top : h - bottom;
  int vw = x1 - x0, vh = bottom - top;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(x0, y0, vw, vh);
  // Clears ignore the viewport but obey the scissor, so this keeps one camera from wiping its
  // neighbours.
  glScissor(x0, y0, vw, vh);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // DepthOnly keeps the colours already there, so the camera layers over earlier ones. Any other
  // mode clears nothing at all.
  if (cam.clear == CameraClear::SolidColor) {
    // The screen's buffer holds linear light; 8-bit targets hold finished sRGB values.
    Color c = flipY ? cam.clearColor : SrgbToLinear(cam.clearColor);
    glClearColor(c.r, c.g, c.b, cam.clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (cam.clear == CameraClear::DepthOnly) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }

  // What all of this camera's mesh programs share; each program takes it when first used.
  Programs::LitCamera& C = programs_->camera;
  // Must change for each camera, or programs already used would keep the previous camera's values.
  ++C.stamp;
  Matrix4x4 viewProj = cam.proj * cam.view;
  // Applied after projection, which also turns the triangles' winding around; DrawMesh allows for
  // that.
  if (flipY) viewProj = FlipY() * viewProj;
  std::memcpy(C.viewProj, viewProj.m.data(), sizeof C.viewProj);
  C.encode = flipY ? 1.f : 0.f;
  {
    const Environment& env = frame.environment;
    auto rgb = [](float* out, Color c) { out[0] = c.r, out[1] = c.g, out[2] = c.b; };
    rgb(C.envZenith, env.zenith);
    rgb(C.envHorizon, env.horizon);
    rgb(C.envGround, env.ground);
    C.boxCount = std::clamp(env.boxCount, 0, Environment::kMaxBoxes);
    std::memset(C.boxDir, 0, sizeof C.boxDir);
    std::memset(C.boxDiffuse, 0, sizeof C.boxDiffuse);
    std::memset(C.coatLobe, 0, sizeof C.coatLobe);
    for (int i = 0; i < C.boxCount; ++i) {
      Vector3 d = env.boxes[static_cast<size_t>(i)].direction.normalized();
      float d3[3] = {d.x, d.y, d.z};
      std::memcpy(C.boxDir + i * 3, d3, sizeof d3);
      rgb(C.boxDiffuse + i * 3, env.DiffuseWeight(i));
      // The coat's roughness is a constant, so its lobes are worked out once per camera. Those of
      // the base layer depend on the material and are computed in DrawMesh.
      Environment::Lobe coat = env.ReflectedLobe(i, kClearCoatRoughness);
      float c4[4] = {coat.color.r, coat.color.g, coat.color.b, coat.sharpness};
      std::memcpy(C.coatLobe + i * 4, c4, sizeof c4);
    }
  }
  C.cameraPos[0] = cam.position.x, C.cameraPos[1] = cam.position.y, C.cameraPos[2] = cam.position.z;
  // Disabled fog is sent as density 0, so the shader needs no separate switch.
  float fog[4] = {frame.fog.color.r, frame.fog.color.g, frame.fog.color.b,
                  frame.fog.enabled ? frame.fog.density : 0.f};
  std::memcpy(C.fog, fog, sizeof fog);
  std::vector<LightData> lights =
      SelectLights(frame.lights, cam.position, frame.quality.pixelLightCount);
  for (size_t i = 0; i < lights.size(); ++i) {
    const LightData& l = lights[i];
    Vector3 d = l.direction.normalized();
    if (d.sqrMagnitude() == 0) d = Vector3::down();
    // The light type travels in the fourth position component: 0 directional, 1 point, 2 for the
    // rest. The shader must use the same codes.
    float type = l.type == LightType::Directional ? 0.f : l.type == LightType::Point ? 1.f : 2.f;
    float half = Mathf::Clamp(l.spotAngle, 1.f, 179.f) * 0.5f * Mathf::Deg2Rad;
    float p4[4] = {l.position.x, l.position.y, l.position.z, type};
    float d4[4] = {d.x, d.y, d.z, std::max(l.range, 1e-3f)};
    float c4[4] = {l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity, 1};
    // Cosines of the outer and inner cone edges. A spot angle of 60 degrees gives 30 and 24
    // degrees, so about 0.866 and 0.914, with the light fading between them.
    float s4[4] = {std::cos(half), std::cos(half * 0.8f), 0, 0};
    std::memcpy(C.lightPos + i * 4, p4, sizeof p4);
    std::memcpy(C.lightDir + i * 4, d4, sizeof d4);
    std::memcpy(C.lightColor + i * 4, c4, sizeof c4);
    std::memcpy(C.lightSpot + i * 4, s4, sizeof s4);
  }
  C.lightCount = static_cast<int>(lights.size());
  C.shadowLight = shadowsThisFrame_ ? shadowLight_ : -1;
  std::memcpy(C.shadowMatrix, shadowMatrix_.m.data(), sizeof C.shadowMatrix);
  // Relative to the whole texture even for smaller maps: a 1024 map still uses a step of 1/2048,
  // with an extent of 0.5.
  C.shadowTexel[0] = C.shadowTexel[1] = 1.f / kShadowMapSize;
  // Smaller maps use the lower left part of the texture.
  C.shadowExtent = static_cast<float>(shadowSize_) / kShadowMapSize;
  C.shadowNormalOffset = shadowTexelWorld_ * 1.5f;
  // Unit 2 is the shadow sampler of the mesh programs. DrawMesh changes only units 0 and 1, so one
  // binding serves the whole camera.
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, targets_->shadowTex);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  for (const DrawItem* item : BuildDrawList(frame, cam)) DrawMesh(frame, *item, viewProj, flipY);
  // The last item may have been blended with depth writes off, which would also stop later depth
  // clears.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Draws one item: picks the smallest program that covers its material, sets blending, culling and
// uniforms, then issues the draw. RenderCamera must have filled the camera values first, as the
// shadow feature is chosen from them.
void GlRenderer::DrawMesh(const FrameData& frame, const carcity::DrawItem& item,
                          const Matrix4x4& viewProj, bool flipY) {
  const Material& mat = *item.material;
  const bool lit = mat.lit();
  const float coat = lit ? mat.GetFloat("_ClearCoat") : 0.f;
  auto decal = lit ? mat.GetTexture("_DecalsLayer") : nullptr;
  const bool hasDecal = decal && !decal->empty();
  auto mainTex = mat.GetTexture("_MainTex");
  const bool textured = mainTex && !mainTex->empty();
  unsigned features = 0;
  // With no texture, decal or vertex colours the base colour is the same everywhere, so its
  // conversion to linear is done below once per draw rather than per pixel.
  if (!textured && !hasDecal && item.mesh->colors.empty()) features |= gl::kLitPlain;
  if (lit) {
    features |= gl::kLitShaded;
    if (coat > 0) features |= gl::kLitCoat;
    if (hasDecal) features |= gl::kLitDecal;
    if (programs_->camera.shadowLight >= 0) features |= gl::kLitShadow;
    // Must match the roughness used for the lobes further down. A glossiness of 0.98 gives 0.04
    // and not 0.02, which keeps highlights from becoming infinitely narrow.
    float rough = std::max(1.f - Mathf::Clamp01(mat.GetFloat("_Glossiness")), 0.04f);
    if (RoughDielectric(rough, Mathf::Clamp01(mat.GetFloat("_Metallic")), coat))
      features |= gl::kLitRough;
  }
  const LitProgram* program = UseLit(features);
  if (!program) return;
  const LitProgram& L = *program;
  // Needs the program bound by UseLit, because it sets the skinning flag on whichever program is
  // in use.
  const gl::GpuMesh* g = MeshFor(item, L.skinned);
  if (!g) return;
  BlendMode blend = mat.blend();
  bool sorted = mat.queue() >= kFirstSortedQueue;
  if (blend == BlendMode::Opaque) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha blending also builds up coverage in the target's alpha, while additive blending leaves
    // that alpha as it was.
    if (blend == BlendMode::Alpha)
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  }
  // Blended or sorted items are tested against depth but do not write it, so they cannot hide what
  // is drawn behind them later.
  glDepthMask(blend == BlendMode::Opaque && !sorted ? GL_TRUE : GL_FALSE);
  if (mat.cull == CullMode::Off) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(mat.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    bool cw = true;  // front faces wind clockwise
    // Each mirroring reverses the winding, so two cancel out: a mirrored model in a flipped image
    // is clockwise again. Without this, culling would remove the visible side.
    if (flipY) cw = !cw;
    if (Det3(item.model) < 0) cw = !cw;
    glFrontFace(cw ? GL_CW : GL_CCW);
  }

  glUniformMatrix4fv(L.model, 1, GL_FALSE, item.model.m.data());
  // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
  // multiplies a normal's x by 0.5.
  Matrix4x4 n = item.model.inverse().transpose();
  // Laid out column by column, as GL expects when the transpose flag is off.
  float n3[9] = {n.at(0, 0), n.at(1, 0), n.at(2, 0), n.at(0, 1), n.at(1, 1),
                 n.at(2, 1), n.at(0, 2), n.at(1, 2), n.at(2, 2)};
  glUniformMatrix3fv(L.normalMatrix, 1, GL_FALSE, n3);
  Color c = mat.GetColor("_Color");
  glUniform4f(L.color, c.r, c.g, c.b, c.a);
  if (features & gl::kLitPlain) {
    Color linear = SrgbToLinear(c);
    glUniform3f(L.linearColor, linear.r, linear.g, linear.b);
  }
  glUniform1f(L.opaque, blend == BlendMode::Opaque ? 1.f : 0.f);
  if (lit) {
    float gloss = mat.GetFloat("_Glossiness");
    glUniform1f(L.gloss, gloss);
    glUniform1f(L.metal, mat.GetFloat("_Metallic"));
    glUniform1f(L.coat, coat);
    // The soft boxes as this material's roughness sees them (as the shader works it out).
    const Environment& env = frame.environment;
    float lobes[Environment::kMaxBoxes * 4] = {};
    float rough = std::max(1.f - Mathf::Clamp01(gloss), 0.04f);
    for (int i = 0; i < std::clamp(env.boxCount, 0, Environment::kMaxBoxes); ++i) {
      Environment::Lobe lobe = env.ReflectedLobe(i, rough);
      float c4[4] = {lobe.color.r, lobe.color.g, lobe.color.b, lobe.sharpness};
      std::memcpy(lobes + i * 4, c4, sizeof c4);
    }
    glUniform4fv(L.envLobe, Environment::kMaxBoxes, lobes);
  }
  Color e = lit && mat.emission && mat.HasProperty("_EmissionColor")
                ? mat.GetColor("_EmissionColor")
                : Color::black();
  glUniform3f(L.emission, e.r, e.g, e.b);
  // A missing property means scale 1 and offset 0, which leaves the texture coordinates unchanged.
  auto st = [&](const char* name) {
    return mat.HasProperty(name) ? mat.GetVector(name) : Vector4{1, 1, 0, 0};
  };
  Vector4 mainSt = st("_MainTex_ST"), decalSt = st("_DecalsLayer_ST");
  glUniform4f(L.mainST, mainSt.x, mainSt.y, mainSt.z, mainSt.w);
  glUniform4f(L.decalST, decalSt.x, decalSt.y, decalSt.z, decalSt.w);
  int quality = std::clamp(frame.quality.textureQuality, 0, 3);
  // The unit is selected before the texture call so that the binding lands on the sampler it
  // belongs to.
  glActiveTexture(GL_TEXTURE0);
  if (textured)
    cache_.Texture(*mainTex, quality);
  else
    glBindTexture(GL_TEXTURE_2D, white_);
  glActiveTexture(GL_TEXTURE1);
  if (hasDecal)
    cache_.Texture(*decal, quality);
  else
    glBindTexture(GL_TEXTURE_2D, white_);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(g->vao);
  glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
}

// Finds the GPU mesh for an item and tells the bound program whether to skin it. Skinned items
// also get their bones uploaded, so the draw must follow before the next call replaces them. Null
// means there is nothing to draw.
const gl::GpuMesh* GlRenderer::MeshFor(const DrawItem& item, GLint skinnedLoc) {
  // An item with too many bones, or a driver without the bone block, falls back to the item's
  // plain mesh.
  const bool skinned = item.skin && item.boneMatrices && item.boneCount > 0 &&
                       item.boneCount <= kMaxGpuBones && bonesUbo_;
  // Set in both cases, because the program remembers it: a static mesh drawn after a character
  // would otherwise be bent by that character's bones.
  glUniform1i(skinnedLoc, skinned ? 1 : 0);
  if (!skinned) return cache_.Mesh(*item.mesh);
  const gl::GpuMesh* g = cache_.Skinned(*item.skin);
  if (!g) return nullptr;
  float rows[kMaxGpuBones * 12];
  for (int b = 0; b < item.boneCount; ++b) {
    const Matrix4x4& m = item.boneMatrices[b];
    // Stored row by row, 12 floats per bone, so row 1 of bone 2 starts at float 28.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) rows[b * 12 + r * 4 + c] = m.at(r, c);
  }
  glBindBuffer(GL_UNIFORM_BUFFER, bonesUbo_);
  // Sends only the bones in use: 20 bones are 960 bytes. Draws already issued still see the
  // earlier contents, as GL keeps commands in order.
  glBufferSubData(
      GL_UNIFORM_BUFFER, 0,
      static_cast<GLsizeiptr>(item.boneCount) * 12 * static_cast<GLsizeiptr>(sizeof(float)), rows);
  // Clears only the general binding; the buffer stays attached to binding point 0, where the
  // shaders read it.
  glBindBuffer(GL_UNIFORM_BUFFER, 0);
  return g;
}

// Makes the glow from the resolved scene and leaves it in bloomTex[0], which the finishing pass
// reads. It therefore has to run after the resolve.
void GlRenderer::ApplyBloom(const CameraData& cam, int w, int h) {
  Targets& t = *targets_;
  int bw = std::max(w / 4, 1), bh = std::max(h / 4, 1);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);

  // The bright part at a quarter of the size (each pixel averages a 4 x 4 block through four
  // filtered taps), then two blurs each way: a wide glow for a few cheap passes.
  const auto& P = *programs_;
  glActiveTexture(GL_TEXTURE0);
  glBindFramebuffer(GL_FRAMEBUFFER, t.bloomFbo[0]);
  glViewport(0, 0, bw, bh);
  glUseProgram(P.bright.id);
  glUniform1i(P.bright.tex, 0);
  glUniform2f(P.bright.texel, 2.f / w, 2.f / h);
  glUniform1f(P.bright.threshold, cam.bloomThreshold);
  glBindTexture(GL_TEXTURE_2D, t.resolveTex);
  DrawScreenTriangle();
  glUseProgram(P.blur.id);
  glUniform1i(P.blur.tex, 0);
  // A texture cannot be read while it is drawn into, so the blur goes across from 0 to 1 and then
  // down from 1 to 0, ending in 0 each round. The second round uses double steps: at 480 pixels
  // wide, 1/480 and then 2/480.
  for (int pass = 0; pass < 2; ++pass) {
    float spread = static_cast<float>(pass + 1);
    glBindFramebuffer(GL_FRAMEBUFFER, t.bloomFbo[1]);
    glBindTexture(GL_TEXTURE_2D, t.bloomTex[0]);
    glUniform2f(P.blur.step, spread / bw, 0);
    DrawScreenTriangle();
    glBindFramebuffer(GL_FRAMEBUFFER, t.bloomFbo[0]);
    glBindTexture(GL_TEXTURE_2D, t.bloomTex[1]);
    glUniform2f(P.blur.step, 0, spread / bh);
    DrawScreenTriangle();
  }
  glDepthMask(GL_TRUE);
}

// Returns the last rendered image, UI included, with the top row first. Before the first Render
// there are no targets yet, so it returns an opaque black image of the window's size.
Texture2D GlRenderer::ReadPixels() {
  Targets& t = *targets_;
  if (t.width <= 0 || t.height <= 0)
    return Texture2D(std::max(width(), 1), std::max(height(), 1), {0, 0, 0, 255});
  window_.MakeCurrent();
  Texture2D out(t.width, t.height);
  std::vector<uint8_t> rows(static_cast<size_t>(t.width) * t.height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t.finalFbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  auto px = out.pixels();
  size_t stride = static_cast<size_t>(t.width) * 4;
  // GL returns the bottom row first. In an image of 3 rows, output row 0 comes from row 2.
  for (int y = 0; y < t.height; ++y)
    std::memcpy(px.data() + static_cast<size_t>(y) * stride,
                rows.data() + static_cast<size_t>(t.height - 1 - y) * stride, stride);
  // The target's alpha is only what blending left behind, so the picture is made fully opaque.
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  out.MarkChanged();
  return out;
}

// Lets callers create the renderer through the Renderer interface alone. Returns null when Init
// fails.
std::unique_ptr<Renderer> CreateOpenGlRenderer(Window& window, Log& log, Font& font) {
  return GlRenderer::Create(window, log, font);
}

}  // namespace carcity
