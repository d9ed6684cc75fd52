#pragma once
// Text: a FreeType face (DejaVu Sans by default), a glyph atlas filled on demand for any code
// point, and layout of UTF-8 text into glyph quads inside a rectangle. Without a font file every
// visible character is drawn as a box and nothing fails.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/rect.h"
#include "platform/render/texture.h"

namespace carcity {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextSettings {
  int pixelSize = 16;
  TextAlign align = TextAlign::Left;
  TextVAlign valign = TextVAlign::Top;
  bool wrap = false;        // break lines at spaces (or inside over-long words) to fit the width
  float lineSpacing = 1.f;  // multiple of the font's line height
};

// One glyph on screen: `rect` in pixels (origin top-left), the atlas texture coordinates of the
// rectangle's top-left and bottom-right corners (v = 0 at the bottom of the atlas).
struct GlyphQuad {
  Rect rect;
  Vector2 uvTopLeft, uvBottomRight;
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  Vector2 size;  // widest line, height of all lines
  int lineCount = 0;
};

class Font {
 public:
  // Glyphs are rasterised at most this large; bigger text scales them up.
  static constexpr int kMaxRasterSize = 128;
  static constexpr int kMaxAtlasSize = 2048;

  // The first font that loads of $CARCITY_FONT and the usual places of DejaVuSans.ttf.
  explicit Font(Log& log);
  // Exactly this file (boxes if it cannot be loaded).
  Font(Log& log, const std::filesystem::path& file);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool loaded() const;
  const std::string& path() const { return path_; }
  // True when the font has a real glyph for the code point (not its missing-glyph box).
  bool HasGlyph(char32_t cp) const;

  float Ascender(int pixelSize);
  float LineHeight(int pixelSize);
  // Advance of one character in pixels.
  float Advance(char32_t cp, int pixelSize);
  // Width of the widest line and height of all lines; `maxWidth` > 0 wraps as TextSettings::wrap.
  Vector2 MeasureText(std::string_view utf8, int pixelSize, float maxWidth = 0);
  TextLayout Layout(std::string_view utf8, const Rect& rect, const TextSettings& settings);

  // White pixels whose alpha is the glyph coverage. It grows (and its generation changes) when it
  // fills up, and starts over empty when it cannot grow; quads from before a generation change are
  // stale.
  const Texture2D& atlas() const { return atlas_; }
  uint64_t atlasGeneration() const { return generation_; }

 private:
  struct Glyph {
    int x = 0, y = 0, w = 0, h = 0;  // in the atlas
    float bearingX = 0, bearingY = 0, advance = 0;
  };
  struct Face;
  struct Line {
    std::u32string text;
    float width = 0;
  };

  bool TryLoad(const std::filesystem::path& file);
  const Glyph& GetGlyph(char32_t cp, int rasterSize);
  bool Place(int w, int h, int& x, int& y);
  void Grow();
  int RasterSize(int pixelSize) const;
  std::vector<Line> BreakLines(const std::u32string& text, int pixelSize, float maxWidth);

  Log& log_;
  std::unique_ptr<Face> face_;
  std::string path_;
  int currentSize_ = 0;
  std::unordered_map<uint64_t, Glyph> glyphs_;
  Texture2D atlas_;
  uint64_t generation_ = 1;
  int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
};

}  // namespace carcity
