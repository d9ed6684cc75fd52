/*
 * Turns a frame into pixels held as floating-point colours and depths. Render handles the cameras
 * with a target texture, then the screen cameras in their given order, then the UI on top. For
 * each camera, DrawCamera clears the viewport, picks lights and passes the draw list to DrawMesh,
 * which lights the vertices and lets the rasteriser call a shading lambda per pixel. The
 * off-screen canvas, the vertex array and the UI stencil are scratch members overwritten by the
 * next use, so one renderer can't draw two frames at once.
 */
#include "platform/render/headless_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/draw_list.h"
#include "platform/render/pbr_shading.h"
#include "platform/render/ui_fill.h"

namespace carcity {
namespace {

using raster::Canvas;
using raster::PixelRect;

// Attribute slots of the rasteriser's vertices.
constexpr int kDiffuse = 0, kSpecular = 3, kUv = 6, kTint = 8, kFog = 12;

// Turns a viewport given in fractions into pixels. Each edge is rounded by itself, so neighbours
// meet without a gap or overlap: at width 361 an edge at 0.5 becomes 181 both as the end of one
// and the start of the next.
PixelRect ViewportPixels(const Rect& vp, int w, int h) {
  auto px = [](float f, int n) { return std::clamp(static_cast<int>(std::lround(f * n)), 0, n); };
  return {px(vp.x, w), px(vp.y, h), px(vp.x + vp.width, w), px(vp.y + vp.height, h)};
}

// Unlike the viewport, a clip rectangle is already in pixels; without one the whole canvas is
// open.
PixelRect ClipPixels(const std::optional<Rect>& clip, int w, int h) {
  if (!clip) return {0, 0, w, h};
  auto px = [](float f, int n) { return std::clamp(static_cast<int>(std::lround(f)), 0, n); };
  return {px(clip->x, w), px(clip->y, h), px(clip->xMax(), w), px(clip->yMax(), h)};
}

// Touches only the camera's viewport, so what other cameras drew elsewhere stays. Any mode but
// Nothing resets the depth to 1, the far end, while the colour changes only for SolidColor.
void Clear(Canvas& c, const PixelRect& r, const CameraData& cam) {
  if (cam.clear == CameraClear::Nothing) return;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      size_t i = static_cast<size_t>(y) * c.width + x;
      if (cam.clear == CameraClear::SolidColor) c.color[i] = cam.clearColor;
      c.depth[i] = 1.f;
    }
}

Color Multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

void BlendAlpha(Color& dst, Color src) {
  float a = Mathf::Clamp01(src.a);
  dst = {src.r * a + dst.r * (1 - a), src.g * a + dst.g * (1 - a), src.b * a + dst.b * (1 - a),
         a + dst.a * (1 - a)};
}

// x and y of st scale, z and w shift: u = 0.5 with scale 2 and offset 0.25 gives 1.25.
Vector2 Tiled(Vector2 uv, Vector4 st) {
  return {uv.x * st.x + st.z, uv.y * st.y + st.w};
}

// Keeps w instead of dividing by it, since a point beside or behind the camera can have a w of
// zero or less.
Vector4 ClipOf(const Matrix4x4& m, Vector3 p) {
  return {m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3),
          m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3),
          m.at(2, 0) * p.x + m.at(2, 1) * p.y + m.at(2, 2) * p.z + m.at(2, 3),
          m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3)};
}

}  // namespace

HeadlessRenderer::HeadlessRenderer(Log& log, Font& font, int width, int height)
    : log_(log), font_(font) {
  Resize(width, height);
}

void HeadlessRenderer::Resize(int width, int height) {
  // At least one pixel each way, and no more than a texture can hold, because ReadPixels makes a
  // Texture2D of this size.
  screen_.Resize(std::clamp(width, 1, Texture2D::kMaxSize),
                 std::clamp(height, 1, Texture2D::kMaxSize));
}

void HeadlessRenderer::Render(const FrameData& frame) {
  // Cameras that draw into textures first, so the screen cameras can show what they made.
  RenderTargets(frame);
  std::fill(screen_.color.begin(), screen_.color.end(), Color::black());
  std::fill(screen_.depth.begin(), screen_.depth.end(), 1.f);
  for (const auto& cam : frame.cameras)
    if (!cam.target) DrawCamera(frame, cam, screen_);
  DrawUi(frame, screen_);
}

void HeadlessRenderer::RenderTargets(const FrameData& frame) {
  for (const auto& cam : frame.cameras) {
    if (!cam.target || cam.target->empty()) continue;
    offscreen_.Resize(cam.target->width(), cam.target->height());
    Texture2D& t = *cam.target;
    auto px = t.pixels();
    // The canvas starts from the texture's present content, which matters when the camera clears
    // nothing or covers only part of it. As each camera's result is written back before the next
    // begins, several cameras can build up one target.
    for (size_t i = 0; i < offscreen_.color.size(); ++i)  // drawing over the current image
      offscreen_.color[i] =
          Color32{px[i * 4], px[i * 4 + 1], px[i * 4 + 2], px[i * 4 + 3]}.ToColor();
    DrawCamera(frame, cam, offscreen_);
    for (size_t i = 0; i < offscreen_.color.size(); ++i) {
      Color32 c = Color32::From(offscreen_.color[i]);
      px[i * 4] = c.r;
      px[i * 4 + 1] = c.g;
      px[i * 4 + 2] = c.b;
      px[i * 4 + 3] = c.a;
    }
    t.MarkChanged();
  }
}

void HeadlessRenderer::DrawCamera(const FrameData& frame, const CameraData& cam, Canvas& canvas) {
  PixelRect vp = ViewportPixels(cam.viewport, canvas.width, canvas.height);
  // A viewport rounded to nothing leaves before the clear and the light selection.
  if (vp.x1 <= vp.x0 || vp.y1 <= vp.y0) return;
  Clear(canvas, vp, cam);
  std::vector<LightData> lights =
      SelectLights(frame.lights, cam.position, frame.quality.pixelLightCount);
  for (const DrawItem* item : BuildDrawList(frame, cam))
    DrawMesh(frame, cam, lights, *item, canvas, vp);
}

// Draws one mesh in three steps: transform and light all vertices into vertices_, set up the
// per-pixel lambda, then rasterise the triangles with the blend function of the material. The mesh
// and material pointers are used unchecked, so the item must have both.
void HeadlessRenderer::DrawMesh(const FrameData& frame, const CameraData& cam,
                                const std::vector<LightData>& lights, const DrawItem& item,
                                Canvas& canvas, const PixelRect& vp) {
  const Mesh& mesh = *item.mesh;
  const Material& mat = *item.material;
  size_t n = mesh.positions.size();
  // Optional arrays count only when they have one entry per position. Otherwise the vertex gets an
  // upward normal, a zero uv or a white tint, and nothing is read out of range.
  bool hasNormals = mesh.normals.size() == n, hasUvs = mesh.uvs.size() == n;
  bool hasColors = mesh.colors.size() == n;
  Matrix4x4 mvp = cam.proj * cam.view * item.model;
  // The inverse transpose keeps normals perpendicular to the surface under uneven scaling:
  // stretching x by 2 halves a normal's x part, where the model matrix would double it.
  Matrix4x4 normalMatrix = item.model.inverse().transpose();
  Color matColor = mat.GetColor("_Color");
  float gloss = mat.GetFloat("_Glossiness"), metal = mat.GetFloat("_Metallic");
  float coat = mat.GetFloat("_ClearCoat");
  bool lit = mat.lit();

  vertices_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    raster::Vertex& v = vertices_[i];
    Vector4 c = ClipOf(mvp, mesh.positions[i]);
    v.x = c.x;
    v.y = c.y;
    v.z = c.z;
    v.w = c.w;
    Color tint = hasColors ? mesh.colors[i] : Color::white();
    Color diffuse{1, 1, 1, 1}, specular{0, 0, 0, 0};
    Vector3 world = item.model.MultiplyPoint3x4(mesh.positions[i]);
    if (lit) {
      Vector3 normal = hasNormals ? normalMatrix.MultiplyVector(mesh.normals[i]) : Vector3::up();
      SurfaceInput in;
      in.position = world;
      in.normal = normal;
      in.cameraPos = cam.position;
      // Textures are not known per vertex, so the albedo here is only material colour times tint;
      // the pixel step multiplies the textured colour by the diffuse light.
      in.albedo = SrgbToLinear(Multiply(matColor, tint));
      in.glossiness = gloss;
      in.metallic = metal;
      in.clearCoat = coat;
      SurfaceLight s = ShadeSurface(lights, frame.environment, in);
      diffuse = s.diffuse;
      specular = s.specular;
    }
    float fog = 1.f;
    if (frame.fog.enabled) {
      float d = Vector3::Distance(world, cam.position) * frame.fog.density;
      // The share of the surface's own colour that is left: at density 0.01 and distance 100, d is
      // 1 and about 0.37 remains.
      fog = std::exp(-d * d);
    }
    Vector2 uv = hasUvs ? mesh.uvs[i] : Vector2{};
    // The order must match the slot constants at the top of the file, which the pixel lambda reads
    // by.
    float attrs[raster::kAttributes] = {diffuse.r,  diffuse.g, diffuse.b, specular.r, specular.g,
                                        specular.b, uv.x,      uv.y,      tint.r,     tint.g,
                                        tint.b,     tint.a,    fog,       0};
    std::copy(std::begin(attrs), std::end(attrs), v.a.begin());
  }

  std::shared_ptr<Texture2D> mainTex = mat.GetTexture("_MainTex");
  std::shared_ptr<Texture2D> decals = lit ? mat.GetTexture("_DecalsLayer") : nullptr;
  // An empty texture counts as none, so the lambda never samples it.
  if (mainTex && mainTex->empty()) mainTex = nullptr;
  if (decals && decals->empty()) decals = nullptr;
  Vector4 mainSt =
      mat.HasProperty("_MainTex_ST") ? mat.GetVector("_MainTex_ST") : Vector4{1, 1, 0, 0};
  Vector4 decalSt =
      mat.HasProperty("_DecalsLayer_ST") ? mat.GetVector("_DecalsLayer_ST") : Vector4{1, 1, 0, 0};
  Color emission = lit && mat.emission ? mat.GetColor("_EmissionColor") : Color::black();
  // A material without the property must not glow, whatever GetColor gives for a missing name.
  if (!mat.HasProperty("_EmissionColor")) emission = Color::black();
  Color fogColor = frame.fog.color;

  auto shade = [&](const std::array<float, raster::kAttributes>& a) {
    Color base = Multiply(matColor, {a[kTint], a[kTint + 1], a[kTint + 2], a[kTint + 3]});
    Vector2 uv{a[kUv], a[kUv + 1]};
    if (mainTex) base = Multiply(base, mainTex->Sample(Tiled(uv, mainSt)));
    if (decals) {
      Color d = decals->Sample(Tiled(uv, decalSt));
      // The decal also raises the alpha, so it stays visible on a see-through surface: alpha 1
      // over a base of 0.25 gives 0.25 + 1 * 0.75 = 1.
      base = {base.r + (d.r - base.r) * d.a, base.g + (d.g - base.g) * d.a,
              base.b + (d.b - base.b) * d.a, base.a + d.a * (1 - base.a)};
    }
    Color out = base;
    if (lit) {
      // Lit in linear light, then through the tone curve back to display values.
      Color lin = SrgbToLinear(base);
      // Diffuse light scales the textured colour, while highlights and emission are added to it,
      // so they show on a black texture too.
      out = {LinearToSrgb(ToneCurve(lin.r * a[kDiffuse] + a[kSpecular] + emission.r)),
             LinearToSrgb(ToneCurve(lin.g * a[kDiffuse + 1] + a[kSpecular + 1] + emission.g)),
             LinearToSrgb(ToneCurve(lin.b * a[kDiffuse + 2] + a[kSpecular + 2] + emission.b)),
             base.a};
    }
    float f = a[kFog];
    // Fog is mixed in after the tone curve, so the fog colour is taken as a display value and
    // reaches the screen unchanged at full fog.
    if (f < 1.f) {
      out.r = fogColor.r + (out.r - fogColor.r) * f;
      out.g = fogColor.g + (out.g - fogColor.g) * f;
      out.b = fogColor.b + (out.b - fogColor.b) * f;
    }
    return out;
  };

  BlendMode blend = mat.blend();
  bool sorted = mat.queue() >= kFirstSortedQueue;
  // Every mesh is tested against the depth, but blended or late-queue ones don't write it, or they
  // would hide surfaces behind them that are drawn later.
  raster::DepthState depth{true, blend == BlendMode::Opaque && !sorted};
  raster::Cull cull = mat.cull == CullMode::Off    ? raster::Cull::None
                      : mat.cull == CullMode::Back ? raster::Cull::Back
                                                   : raster::Cull::Front;
  // A mirroring model matrix turns the winding over.
  const auto& m = item.model;
  // The determinant of the upper 3x3 part is negative for an odd number of mirrored axes: a scale
  // of -1 on x alone gives -1 and swaps the culled side, on x and y it gives 1 and changes
  // nothing.
  float det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
              m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
              m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
  if (det < 0 && cull != raster::Cull::None)
    cull = cull == raster::Cull::Back ? raster::Cull::Front : raster::Cull::Back;
  PixelRect scissor{0, 0, canvas.width, canvas.height};

  auto draw = [&](auto&& blendFn) {
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
      uint32_t i0 = mesh.indices[t], i1 = mesh.indices[t + 1], i2 = mesh.indices[t + 2];
      // A triangle with an index past the vertex array is skipped; the loop condition likewise
      // drops an incomplete one at the end.
      if (i0 >= n || i1 >= n || i2 >= n) continue;
      raster::Vertex tri[3] = {vertices_[i0], vertices_[i1], vertices_[i2]};
      raster::DrawTriangle(canvas, vp, scissor, tri, cull, depth, shade, blendFn);
    }
  };
  switch (blend) {
    case BlendMode::Opaque:
      // Opaque surfaces store alpha 1 whatever their texture says.
      draw([](Color& dst, Color src) { dst = {src.r, src.g, src.b, 1.f}; });
      break;
    case BlendMode::Alpha:
      draw(BlendAlpha);
      break;
    case BlendMode::Additive:
      draw([](Color& dst, Color src) {
        float a = Mathf::Clamp01(src.a);
        // Adding light leaves the coverage alone, so the target keeps its alpha.
        dst = {dst.r + src.r * a, dst.g + src.g * a, dst.b + src.b * a, dst.a};
      });
      break;
  }
}

void HeadlessRenderer::DrawUi(const FrameData& frame, Canvas& canvas) {
  // The UI's stencil, one byte a pixel, cleared only when a draw of this frame uses it.
  bool stencilUsed = std::any_of(frame.ui.begin(), frame.ui.end(), [](const UiDraw& d) {
    return std::visit([](const auto& x) { return x.stencil.used(); }, d);
  });
  if (stencilUsed) uiStencil_.assign(static_cast<size_t>(canvas.width) * canvas.height, 0);
  // Runs `shade(u, v)` for the pixels of a rectangle; a pixel counts when the colour it gives
  // has an alpha above the clip (as the GL shader discards the others), then passes the stencil
  // test, changes the stencil and is blended in.
  auto fillRect = [&](const Rect& r, const std::optional<Rect>& clip, const UiStencil& st,
                      auto&& shade) {
    PixelRect c = ClipPixels(clip, canvas.width, canvas.height);
    // A pixel belongs to the rectangle when its centre does, with the left and top edges included
    // and the others not. An edge at 20.5 ends one rectangle after pixel 19 and starts the next at
    // 20, so touching rectangles don't blend a pixel twice. A glyph of zero width covers no pixel
    // and never reaches the division below.
    int x0 = std::max(c.x0, static_cast<int>(std::ceil(r.x - 0.5f)));
    int y0 = std::max(c.y0, static_cast<int>(std::ceil(r.y - 0.5f)));
    int x1 = std::min(c.x1, static_cast<int>(std::ceil(r.xMax() - 0.5f)));
    int y1 = std::min(c.y1, static_cast<int>(std::ceil(r.yMax() - 0.5f)));
    bool useStencil = st.used() && stencilUsed;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        // Position inside the rectangle: u to the right, v up (0 at the bottom edge).
        float u = (x + 0.5f - r.x) / r.width, v = 1.f - (y + 0.5f - r.y) / r.height;
        Color col;
        if (!shade(u, v, col) || col.a <= kUiAlphaClip) continue;
        size_t i = static_cast<size_t>(y) * canvas.width + x;
        if (useStencil) {
          uint8_t& s = uiStencil_[i];
          // A pixel that fails leaves the count as it is. The count stops at 0 and 255 instead of
          // wrapping, as GL_DECR and GL_INCR do.
          if (!st.Passes(s)) continue;
          if (st.op == UiStencilOp::Increment && s < 255) ++s;
          if (st.op == UiStencilOp::Decrement && s > 0) --s;
        }
        // With colour writing off the draw has still changed the stencil above, which is how an
        // unseen mask works.
        if (st.colorWrite) BlendAlpha(canvas.color[i], col);
      }
  };
  for (const UiDraw& draw : frame.ui) {
    if (const UiQuad* q = std::get_if<UiQuad>(&draw)) {
      if (q->rect.width <= 0 || q->rect.height <= 0) continue;
      const Texture2D* tex = q->texture && !q->texture->empty() ? q->texture.get() : nullptr;
      fillRect(q->rect, q->clip, q->stencil, [&](float u, float v, Color& c) {
        if (!FillCovers(*q, u, v)) return false;
        c = q->color;
        if (tex)
          c = Multiply(c, tex->Sample({q->uv.x + u * q->uv.width, q->uv.y + v * q->uv.height}));
        return true;
      });
    } else if (const UiText* t = std::get_if<UiText>(&draw)) {
      Font& font = t->font ? *t->font : font_;
      TextLayout layout = font.Layout(t->text, t->rect, t->settings());
      // Read after Layout, which may have added glyphs to the atlas.
      const Texture2D& atlas = font.atlas();
      for (const GlyphQuad& g : layout.quads) {
        fillRect(g.rect, t->clip, t->stencil, [&](float u, float v, Color& c) {
          Vector2 uv{g.uvTopLeft.x + (g.uvBottomRight.x - g.uvTopLeft.x) * u,
                     g.uvBottomRight.y + (g.uvTopLeft.y - g.uvBottomRight.y) * v};
          c = t->color;
          // The atlas supplies only coverage through its alpha; the colour comes from the text.
          c.a *= atlas.Sample(uv).a;
          return true;
        });
      }
    }
  }
}

Texture2D HeadlessRenderer::ReadPixels() {
  Texture2D out(screen_.width, screen_.height);
  auto px = out.pixels();
  for (size_t i = 0; i < screen_.color.size(); ++i) {
    Color32 c = Color32::From(screen_.color[i]);
    px[i * 4] = c.r;
    px[i * 4 + 1] = c.g;
    px[i * 4 + 2] = c.b;
    // The picture is always opaque, whatever alpha the blending left in the canvas.
    px[i * 4 + 3] = 255;
  }
  out.MarkChanged();
  return out;
}

}  // namespace carcity
