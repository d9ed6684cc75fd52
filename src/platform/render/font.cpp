/*
 * Turns UTF-8 text into glyph quads that sample one shared atlas texture. Text is decoded and
 * split into lines by summing advances; an advance comes from a cached glyph, which is rasterised
 * and packed into the atlas when first asked for, so even measuring can grow the atlas. The packer
 * fills shelves from left to right and from top to bottom. When room runs out the atlas doubles,
 * or empties at its largest size, and the generation counter rises. Layout compares that counter
 * before and after a pass and repeats the pass if it moved, up to three passes in all.
 */
#include "platform/render/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/utf8.h"

namespace carcity {

struct Font::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Face() {
    // The face goes before the library, because FT_Done_FreeType also frees the faces that belong
    // to it.
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {

constexpr int kFirstAtlasSize = 512;

const char* const kDefaultFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf",
    "/usr/local/share/fonts/DejaVuSans.ttf",
};

bool IsSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0x00A0 || c == 0x3000;
}
bool IsInvisible(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

}  // namespace

Font::Font(Log& log) : log_(log) {
  // White with zero alpha: GetGlyph writes only the alpha bytes, so bilinear filtering at a
  // glyph's edge blends coverage and leaves the colour white.
  atlas_.Reinitialize(kFirstAtlasSize, kFirstAtlasSize, {255, 255, 255, 0});
  atlas_.filterMode = FilterMode::Bilinear;
  atlas_.wrapMode = WrapMode::Clamp;
  atlas_.name = "glyph atlas";
  if (const char* env = std::getenv("CARCITY_FONT"); env && *env) {
    if (TryLoad(env)) return;
    log_.Write(std::string("font: cannot load CARCITY_FONT ") + env);
  }
  for (const char* p : kDefaultFonts)
    if (TryLoad(p)) return;
  log_.Write("font: no DejaVuSans.ttf found, text is drawn as boxes");
}

Font::Font(Log& log, const std::filesystem::path& file) : log_(log) {
  atlas_.Reinitialize(kFirstAtlasSize, kFirstAtlasSize, {255, 255, 255, 0});
  atlas_.filterMode = FilterMode::Bilinear;
  atlas_.wrapMode = WrapMode::Clamp;
  atlas_.name = "glyph atlas";
  if (!TryLoad(file)) log_.Write("font: cannot load " + file.string() + ", text is drawn as boxes");
}

Font::~Font() = default;

// Works on a local Face and stores it last, so a failed attempt releases its FreeType handles and
// leaves face_ and path_ as they were.
bool Font::TryLoad(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  auto f = std::make_unique<Face>();
  if (FT_Init_FreeType(&f->library)) return false;
  if (FT_New_Face(f->library, file.c_str(), 0, &f->face)) {
    f->face = nullptr;
    return false;
  }
  FT_Select_Charmap(f->face, FT_ENCODING_UNICODE);
  face_ = std::move(f);
  path_ = file.string();
  return true;
}

bool Font::loaded() const {
  return face_ != nullptr;
}

bool Font::HasGlyph(char32_t cp) const {
  return face_ && FT_Get_Char_Index(face_->face, cp) != 0;
}

// The upper limit of 128 also keeps the size within the low 8 bits of GetGlyph's cache key.
int Font::RasterSize(int pixelSize) const {
  return std::clamp(pixelSize, 1, kMaxRasterSize);
}

float Font::Ascender(int pixelSize) {
  int raster = RasterSize(pixelSize);
  // Metrics are taken at the raster size and then stretched: 200 pixel text is rasterised at 128
  // and scaled by 200 / 128 = 1.5625. A size of 0 or less counts as 1 in both numbers.
  float scale = static_cast<float>(std::max(pixelSize, 1)) / raster;
  if (!face_) return std::round(0.8f * raster) * scale;
  if (currentSize_ != raster) {
    FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(raster));
    currentSize_ = raster;
  }
  return static_cast<float>(face_->face->size->metrics.ascender >> 6) * scale;
}

float Font::LineHeight(int pixelSize) {
  int raster = RasterSize(pixelSize);
  float scale = static_cast<float>(std::max(pixelSize, 1)) / raster;
  if (!face_) return std::round(1.2f * raster) * scale;
  if (currentSize_ != raster) {
    FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(raster));
    currentSize_ = raster;
  }
  return static_cast<float>(face_->face->size->metrics.height >> 6) * scale;
}

float Font::Advance(char32_t cp, int pixelSize) {
  if (IsInvisible(cp)) return 0;
  int raster = RasterSize(pixelSize);
  return GetGlyph(cp, raster).advance * static_cast<float>(std::max(pixelSize, 1)) / raster;
}

void Font::Grow() {
  int w = atlas_.width(), h = atlas_.height();
  // Raised for both outcomes: doubling the atlas halves the texture coordinates of the glyphs in
  // it, and starting over discards their places.
  ++generation_;
  if (w >= kMaxAtlasSize) {
    // Full at its largest: start over; the glyphs in use come back as text asks for them.
    log_.Write("font: glyph atlas full, starting over");
    // This also ends the references that GetGlyph has returned so far.
    glyphs_.clear();
    atlas_.Fill({255, 255, 255, 0});
    shelfX_ = shelfY_ = 1;
    shelfH_ = 0;
    return;
  }
  Texture2D bigger(w * 2, h * 2, {255, 255, 255, 0});
  bigger.filterMode = atlas_.filterMode;
  bigger.wrapMode = atlas_.wrapMode;
  bigger.name = atlas_.name;
  auto src = atlas_.pixels();
  auto dst = bigger.pixels();
  for (int y = 0; y < h; ++y)
    std::copy_n(src.begin() + static_cast<size_t>(y) * w * 4, static_cast<size_t>(w) * 4,
                dst.begin() + static_cast<size_t>(y) * w * 2 * 4);
  bigger.MarkChanged();
  atlas_ = std::move(bigger);
  // Existing glyphs keep their pixel positions; the next shelf starts under the used part.
}

// Takes the next spot on the current shelf, or opens a new shelf below it when the row is full.
// After Grow the search repeats: from 512 the atlas goes to 1024, then 2048, then empties, which
// fits in the eight attempts. The extra pixel in each test keeps a gap between glyphs, so that
// bilinear sampling does not pick up a neighbour.
bool Font::Place(int w, int h, int& x, int& y) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (shelfX_ + w + 1 > atlas_.width()) {
      shelfY_ += shelfH_ + 1;
      shelfX_ = 1;
      shelfH_ = 0;
    }
    if (shelfY_ + h + 1 <= atlas_.height() && w + 2 <= atlas_.width()) {
      x = shelfX_;
      y = shelfY_;
      shelfX_ += w + 1;
      shelfH_ = std::max(shelfH_, h);
      return true;
    }
    Grow();
  }
  return false;
}

const Font::Glyph& Font::GetGlyph(char32_t cp, int raster) {
  uint64_t key = (static_cast<uint64_t>(cp) << 8) | static_cast<uint64_t>(raster);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  Glyph g;
  std::vector<uint8_t> coverage;  // w * h
  int pitch = 0;
  if (face_) {
    if (currentSize_ != raster) {
      FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(raster));
      currentSize_ = raster;
    }
    // A failed load leaves an empty glyph with zero advance, which is cached like the others and
    // so not tried again while it stays in the cache.
    if (FT_Load_Char(face_->face, cp, FT_LOAD_RENDER) == 0) {
      FT_GlyphSlot slot = face_->face->glyph;
      const FT_Bitmap& bm = slot->bitmap;
      g.w = static_cast<int>(bm.width);
      g.h = static_cast<int>(bm.rows);
      g.bearingX = static_cast<float>(slot->bitmap_left);
      g.bearingY = static_cast<float>(slot->bitmap_top);
      g.advance = static_cast<float>(slot->advance.x) / 64.f;
      // The copy below reads one byte per pixel, so a glyph in another format keeps its advance
      // but draws nothing.
      if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) g.w = g.h = 0;
      coverage.resize(static_cast<size_t>(g.w) * g.h);
      pitch = bm.pitch;
      for (int row = 0; row < g.h; ++row)
        for (int col = 0; col < g.w; ++col)
          coverage[static_cast<size_t>(row) * g.w + col] =
              bm.buffer[(pitch >= 0 ? row : g.h - 1 - row) * std::abs(pitch) + col];
    }
  }
  // At raster size 16 the box is 8 wide and 11 high, with a border of 1 and an advance of 10.
  if (!face_ && !IsSpace(cp)) {
    // A hollow box where the letter would be.
    g.w = std::max(3, static_cast<int>(std::round(raster * 0.5f)));
    g.h = std::max(3, static_cast<int>(std::round(raster * 0.7f)));
    g.bearingX = std::round(raster * 0.07f);
    g.bearingY = static_cast<float>(g.h);
    g.advance = std::round(raster * 0.65f);
    int t = std::max(1, raster / 12);
    coverage.assign(static_cast<size_t>(g.w) * g.h, 0);
    for (int row = 0; row < g.h; ++row)
      for (int col = 0; col < g.w; ++col)
        if (row < t || col < t || row >= g.h - t || col >= g.w - t)
          coverage[static_cast<size_t>(row) * g.w + col] = 255;
  } else if (!face_) {
    g.advance = std::round(raster * 0.3f);
  }

  if (g.w > 0 && g.h > 0) {
    if (!Place(g.w, g.h, g.x, g.y)) {
      g.w = g.h = 0;  // larger than the atlas can ever hold
    } else {
      auto px = atlas_.pixels();
      for (int row = 0; row < g.h; ++row)
        for (int col = 0; col < g.w; ++col)
          px[((static_cast<size_t>(g.y) + row) * atlas_.width() + g.x + col) * 4 + 3] =
              coverage[static_cast<size_t>(row) * g.w + col];
      atlas_.MarkChanged();
    }
  }
  return glyphs_.emplace(key, g).first->second;
}

// Fills each line greedily. With 10 pixels per character and maxWidth 35, "ab cd" becomes "ab" and
// "cd" because 30 + 20 > 35, and "abcdef" becomes "abc" and "def". Empty text still yields one
// line, and a final newline adds an empty one.
std::vector<Font::Line> Font::BreakLines(const std::u32string& text, int pixelSize,
                                         float maxWidth) {
  std::vector<Line> lines(1);
  bool wrap = maxWidth > 0;
  float lineW = 0;       // advances so far on the current line, spaces included
  bool ink = false;      // the current line has something visible
  bool wrapped = false;  // the current line was started by wrapping
  auto finish = [&](bool byWrap) {
    Line& l = lines.back();
    // Trailing spaces are left out of the width, so centred and right-aligned lines are placed by
    // their visible text.
    l.width = 0;
    float w = 0;
    for (char32_t c : l.text) {
      w += Advance(c, pixelSize);
      if (!IsSpace(c)) l.width = w;
    }
    lines.emplace_back();
    lineW = 0;
    ink = false;
    wrapped = byWrap;
  };
  auto put = [&](char32_t c) {
    // A tab counts as invisible and would get no width; as a space it has one.
    if (c == U'\t') c = U' ';
    lines.back().text.push_back(c);
    lineW += Advance(c, pixelSize);
    if (!IsSpace(c) && !IsInvisible(c)) ink = true;
  };
  size_t i = 0;
  while (i < text.size()) {
    char32_t c = text[i];
    if (c == U'\n') {
      finish(false);
      ++i;
    } else if (!wrap) {
      put(c);
      ++i;
    } else if (IsSpace(c)) {
      if (!(wrapped && !ink)) put(c);  // spaces that start a wrapped line are dropped
      ++i;
    } else {
      size_t end = i;
      while (end < text.size() && !IsSpace(text[end]) && text[end] != U'\n') ++end;
      float wordW = 0;
      for (size_t k = i; k < end; ++k) wordW += Advance(text[k], pixelSize);
      // Requiring ink keeps a wrap from leaving a blank line behind, and lets a character wider
      // than maxWidth have a line of its own.
      if (ink && lineW + wordW > maxWidth) finish(true);
      for (size_t k = i; k < end; ++k) {
        // A word longer than a line is broken between characters.
        if (ink && lineW + Advance(text[k], pixelSize) > maxWidth) finish(true);
        put(text[k]);
      }
      i = end;
    }
  }
  Line& last = lines.back();
  float w = 0;
  for (char32_t c : last.text) {
    w += Advance(c, pixelSize);
    if (!IsSpace(c)) last.width = w;
  }
  return lines;
}

Vector2 Font::MeasureText(std::string_view utf8, int pixelSize, float maxWidth) {
  auto lines = BreakLines(DecodeUtf8(utf8), pixelSize, maxWidth);
  float w = 0;
  for (const auto& l : lines) w = std::max(w, l.width);
  // TextSettings::lineSpacing plays no part here, so the height equals Layout's only at a spacing
  // of 1.
  return {w, LineHeight(pixelSize) * static_cast<float>(lines.size())};
}

TextLayout Font::Layout(std::string_view utf8, const Rect& rect, const TextSettings& s) {
  std::u32string text = DecodeUtf8(utf8);
  int pixelSize = std::max(1, s.pixelSize);
  int raster = RasterSize(pixelSize);
  float scale = static_cast<float>(pixelSize) / raster;
  TextLayout out;
  // A glyph added late may grow the atlas and move every coordinate: lay out again then.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Read before BreakLines, which already rasterises glyphs through Advance and may grow the
    // atlas.
    uint64_t generation = generation_;
    out = {};
    // At least 1, because a width of 0 would switch wrapping off in BreakLines.
    auto lines = BreakLines(text, pixelSize, s.wrap ? std::max(rect.width, 1.f) : 0.f);
    float lineHeight = LineHeight(pixelSize) * s.lineSpacing;
    float ascender = Ascender(pixelSize);
    float blockH = lineHeight * static_cast<float>(lines.size());
    float top = rect.y;
    if (s.valign == TextVAlign::Middle) top += (rect.height - blockH) * 0.5f;
    if (s.valign == TextVAlign::Bottom) top += rect.height - blockH;
    float aw = static_cast<float>(atlas_.width()), ah = static_cast<float>(atlas_.height());
    for (size_t li = 0; li < lines.size(); ++li) {
      const Line& line = lines[li];
      out.size.x = std::max(out.size.x, line.width);
      float x = rect.x;
      if (s.align == TextAlign::Center) x += (rect.width - line.width) * 0.5f;
      if (s.align == TextAlign::Right) x += rect.width - line.width;
      x = std::round(x);
      float baseline = std::round(top + ascender + lineHeight * static_cast<float>(li));
      for (char32_t c : line.text) {
        if (IsInvisible(c)) continue;
        // Use the reference before the next GetGlyph call, which may clear the cache.
        const Glyph& g = GetGlyph(c, raster);
        if (g.w > 0 && g.h > 0) {
          GlyphQuad q;
          q.rect = {x + g.bearingX * scale, baseline - g.bearingY * scale, g.w * scale,
                    g.h * scale};
          // Atlas rows count from the top but v from the bottom: a glyph at y = 1 and 11 high in a
          // 512 atlas runs from v = 511/512 down to 500/512.
          q.uvTopLeft = {g.x / aw, 1.f - g.y / ah};
          q.uvBottomRight = {(g.x + g.w) / aw, 1.f - (g.y + g.h) / ah};
          out.quads.push_back(q);
        }
        x += g.advance * scale;
      }
    }
    out.size.y = blockH;
    out.lineCount = static_cast<int>(lines.size());
    if (generation == generation_) break;
  }
  return out;
}

}  // namespace carcity
