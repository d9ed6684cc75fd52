#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/utf8.h"
#include "platform/render/font.h"

namespace carcity {
namespace {

// Sum of glyph coverage inside a quad's part of the atlas.
int Ink(const Font& font, const GlyphQuad& q) {
  const Texture2D& a = font.atlas();
  int x0 = static_cast<int>(std::lround(q.uvTopLeft.x * a.width()));
  int x1 = static_cast<int>(std::lround(q.uvBottomRight.x * a.width()));
  int y0 = static_cast<int>(std::lround((1 - q.uvTopLeft.y) * a.height()));
  int y1 = static_cast<int>(std::lround((1 - q.uvBottomRight.y) * a.height()));
  int sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) sum += a.GetPixel(x, y).a;
  return sum;
}

class RenderFont : public ::testing::Test {
 protected:
  Log log;
  Font font{log};
};

TEST(RenderUtf8, DecodesAndReplacesBrokenSequences) {
  struct Case {
    std::string in;
    std::u32string out;
  };
  const Case cases[] = {
      {"Abc", U"Abc"},
      {"\xD0\x96\xD0\xB8\xD0\xBB", U"\u0416\u0438\u043B"},  // Жил
      {"100\xE2\x82\xBD", U"100\u20BD"},                    // 100₽
      {"\xF0\x9F\x9A\x97", U"\U0001F697"},                  // four bytes
      {"a\x80"
       "b",
       U"a\uFFFDb"},                    // stray continuation
      {"\xC0\xAF", U"\uFFFD\uFFFD"},    // overlong lead byte
      {"\xE0\x80\xAF", U"\uFFFD"},      // overlong three-byte form
      {"\xED\xA0\x80", U"\uFFFD"},      // surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD"},  // past U+10FFFF
      {"x\xE2\x82", U"x\uFFFD"},        // cut off
      {"\xE2(", U"\uFFFD("},            // bad continuation kept
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
}

TEST_F(RenderFont, CyrillicAndRoubleSignHaveRealGlyphs) {
  ASSERT_TRUE(font.loaded()) << "DejaVuSans.ttf not found";
  for (char32_t cp : {U'A', U'\u0416', U'\u044F', U'\u20BD'}) {
    EXPECT_TRUE(font.HasGlyph(cp)) << static_cast<uint32_t>(cp);
    EXPECT_GT(font.Advance(cp, 24), 5.f) << static_cast<uint32_t>(cp);
  }
  TextLayout l = font.Layout("Ж₽", {0, 0, 200, 50}, {});
  ASSERT_EQ(l.quads.size(), 2u);
  for (const auto& q : l.quads) {
    EXPECT_GT(q.rect.width, 3.f);
    EXPECT_GT(Ink(font, q), 255 * 10);
  }
  EXPECT_EQ(log.Count("font:"), 0u);
}

TEST_F(RenderFont, MeasureAddsAdvancesAndCountsLines) {
  float a = font.MeasureText("A", 20).x;
  EXPECT_GT(a, 0);
  EXPECT_NEAR(font.MeasureText("AAAA", 20).x, 4 * a, 0.01f);
  EXPECT_FLOAT_EQ(font.MeasureText("A", 20).y, font.LineHeight(20));
  Vector2 two = font.MeasureText("AAAA\nA", 20);
  EXPECT_NEAR(two.x, 4 * a, 0.01f);
  EXPECT_FLOAT_EQ(two.y, 2 * font.LineHeight(20));
  // Trailing spaces do not widen a line.
  EXPECT_NEAR(font.MeasureText("A   ", 20).x, a, 0.01f);
  // Sizes above the raster limit scale the same glyphs up.
  EXPECT_NEAR(font.MeasureText("Деньги", 256).x, 2 * font.MeasureText("Деньги", 128).x, 2.f);
}

TEST_F(RenderFont, AlignmentShiftsTheWholeBlock) {
  const Rect r{100, 50, 300, 80};
  const std::string text = "Привет, мир";
  TextLayout left = font.Layout(text, r, {24, TextAlign::Left, TextVAlign::Top});
  float width = left.size.x, lineH = font.LineHeight(24);
  ASSERT_GT(width, 50);
  ASSERT_LT(width, r.width);
  struct Case {
    TextAlign h;
    TextVAlign v;
    float dx, dy;
  };
  for (const Case& c :
       {Case{TextAlign::Center, TextVAlign::Middle, (r.width - width) / 2, (r.height - lineH) / 2},
        Case{TextAlign::Right, TextVAlign::Bottom, r.width - width, r.height - lineH}}) {
    TextLayout l = font.Layout(text, r, {24, c.h, c.v});
    ASSERT_EQ(l.quads.size(), left.quads.size());
    for (size_t i = 0; i < l.quads.size(); ++i) {
      EXPECT_NEAR(l.quads[i].rect.x - left.quads[i].rect.x, c.dx, 1.f);
      EXPECT_NEAR(l.quads[i].rect.y - left.quads[i].rect.y, c.dy, 1.f);
    }
  }
  // Left aligned text starts at the rectangle's left edge (plus the first glyph's bearing).
  EXPECT_NEAR(left.quads.front().rect.x, r.x, 3.f);
  EXPECT_GE(left.quads.front().rect.y, r.y);
}

TEST_F(RenderFont, WrapKeepsLinesInsideTheWidth) {
  const Rect r{10, 10, 150, 400};
  const std::string text =
      "Купить машину за 1500₽ в городе и поехать на трассу";
  TextSettings s{18, TextAlign::Left, TextVAlign::Top, true};
  TextLayout l = font.Layout(text, r, s);
  EXPECT_GT(l.lineCount, 2);
  EXPECT_LE(l.size.x, r.width);
  for (const auto& q : l.quads) EXPECT_LE(q.rect.xMax(), r.xMax() + 2.f);
  // Without wrapping it is one long line.
  s.wrap = false;
  EXPECT_EQ(font.Layout(text, r, s).lineCount, 1);
  // A single word longer than the line is broken inside.
  s.wrap = true;
  TextLayout word = font.Layout("ааааааааааааааааааааааааааааа", {0, 0, 60, 400}, s);
  EXPECT_GT(word.lineCount, 2);
  for (const auto& q : word.quads) EXPECT_LE(q.rect.xMax(), 62.f);
}

TEST_F(RenderFont, GlyphsStayValidWhileTheAtlasGrows) {
  // Many large glyphs in one layout overflow the first atlas; the layout must point at the
  // glyphs where they ended up.
  std::string text;
  for (char32_t cp = 0x410; cp < 0x450; ++cp) {  // Cyrillic capitals and small letters
    char buf[3] = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 0};
    text += buf;
  }
  uint64_t generation = font.atlasGeneration();
  TextLayout l = font.Layout(text, {0, 0, 4000, 200}, {120});
  EXPECT_NE(font.atlasGeneration(), generation);
  ASSERT_EQ(l.quads.size(), 64u);
  for (const auto& q : l.quads) EXPECT_GT(Ink(font, q), 255 * 50);
}

TEST(RenderFontMissing, FallsBackToBoxesAndSaysSo) {
  Log log;
  Font font(log, "/nonexistent/carcity.ttf");
  EXPECT_FALSE(font.loaded());
  EXPECT_EQ(log.Count("font: cannot load /nonexistent/carcity.ttf"), 1u);
  TextLayout l = font.Layout("Ж ₽", {0, 0, 100, 30}, {20});
  ASSERT_EQ(l.quads.size(), 2u);  // the space has no box
  for (const auto& q : l.quads) EXPECT_GT(Ink(font, q), 0);
  EXPECT_GT(font.MeasureText("Ж ₽", 20).x, 0);
}

}  // namespace
}  // namespace carcity
