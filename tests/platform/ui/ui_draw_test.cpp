/*
 * Checks what the UI hands to the renderer and how UI objects are found by name. AppendUiDraws
 * flattens the canvases of a world into one list of quads and texts, ordered from back to front,
 * and the tests compare order, rectangles, colours and scale. One test follows such a draw through
 * RenderSystem::Collect and a headless renderer to a pixel. The worlds differ in screen size, and
 * canvas units are scaled to it, so 960 x 540 halves positions and font sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/render/headless_renderer.h"
#include "platform/render/scene_render.h"
#include "ui_test_world.h"

namespace carcity {
namespace {

using testing::UiWorld;

// One line per draw: "quad r,g,b x,y,w,h" or "text 'label' size".
std::vector<std::string> Describe(const std::vector<UiDraw>& draws) {
  std::vector<std::string> out;
  char buf[160];
  for (const UiDraw& d : draws) {
    if (auto* q = std::get_if<UiQuad>(&d)) {
      // The alpha is left out of the line, so a test that cares about transparency has to look at
      // the draw itself.
      std::snprintf(buf, sizeof buf, "quad %.1f,%.1f,%.1f %g,%g,%g,%g", q->color.r, q->color.g,
                    q->color.b, q->rect.x, q->rect.y, q->rect.width, q->rect.height);
    } else {
      // std::get throws if the variant ever holds a third kind of draw, so a new kind cannot pass
      // as text unnoticed.
      auto& t = std::get<UiText>(d);
      std::snprintf(buf, sizeof buf, "text '%s' %d", t.text.c_str(), t.pixelSize);
    }
    out.push_back(buf);
  }
  return out;
}

// Makes a 100 x 50 image whose position is relative to its parent: a child at 10,10 in a panel at
// 100,100 lies at 110,110, and is drawn at 55,55 at half scale.
Image* Box(UiWorld& w, Transform* parent, const char* name, Color c, Vector2 pos) {
  Image* i = CreateImage(w.world, parent, name, c);
  i->gameObject()->GetComponent<RectTransform>()->Place({0, 0}, pos, {100, 50});
  return i;
}

TEST(UiDraw, CanvasesInSortingOrderThenHierarchyOrderOnlyActive) {
  UiWorld w(960, 540);  // half the reference size: everything at half scale
  Canvas* top = CreateCanvas(w.world, "Top", 3);  // created first, drawn last
  Box(w, top->transform(), "TopBox", Color::blue(), {0, 0});
  Image* panel = Box(w, w.root(), "Panel", Color::red(), {100, 100});
  // Created before Child under the same parent, so it is drawn between the panel and Child.
  Text* label = CreateText(w.world, panel->transform(), "Label", "Buy", 40);
  Box(w, panel->transform(), "Child", Color::green(), {10, 10});
  Box(w, w.root(), "Hidden", Color::white(), {0, 0})->gameObject()->SetActive(false);
  // Active and enabled, but fully transparent, and so left out of the list.
  Box(w, w.root(), "Clear", Color::clear(), {0, 0});
  Image* off = Box(w, w.root(), "Off", Color::white(), {0, 0});
  off->SetEnabled(false);
  // The highest sorting order here, so its box would come last in the list if a disabled canvas
  // were drawn.
  Canvas* disabled = CreateCanvas(w.world, "Disabled", 9);
  Box(w, disabled->transform(), "Never", Color::white(), {0, 0});
  disabled->SetEnabled(false);
  label->color = Color::black();

  std::vector<UiDraw> draws;
  AppendUiDraws(w.world, draws);
  EXPECT_EQ(Describe(draws), (std::vector<std::string>{
                                 "quad 1.0,0.0,0.0 50,50,50,25",
                                 "text 'Buy' 20",
                                 "quad 0.0,1.0,0.0 55,55,50,25",
                                 "quad 0.0,0.0,1.0 0,0,50,25",
                             }));
}

TEST(UiDraw, ImagesTextsAndStateTints) {
  UiWorld w;
  // Twice as wide as it is high, which gives preserveAspect something to do in the square
  // rectangle below.
  auto tex = std::make_shared<Texture2D>(200, 100);
  Image* bar = CreateImage(w.world, w.root(), "Bar");
  bar->texture = tex;
  bar->type = Image::Type::Filled;
  bar->fillMethod = FillMethod::Horizontal;
  bar->fillAmount = 1.7f;
  bar->gameObject()->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {100, 100});
  bar->preserveAspect = true;
  Text* t = CreateText(w.world, w.root(), "T", "Hello", 30);
  // One anchor value is split into a horizontal and a vertical alignment in the draw.
  t->alignment = TextAnchor::LowerRight;
  t->wrap = false;

  std::vector<UiDraw> draws;
  AppendUiDraws(w.world, draws);
  ASSERT_EQ(draws.size(), 2u);
  const auto& q = std::get<UiQuad>(draws[0]);
  EXPECT_EQ(q.texture, tex);
  EXPECT_EQ(q.fill, FillMethod::Horizontal);
  EXPECT_EQ(q.fillAmount, 1.f) << "clamped";
  // The full width of 100 calls for a height of 50, which leaves 25 free above and below.
  EXPECT_EQ(q.rect, Rect(0, 25, 100, 50)) << "a 2:1 picture fitted into a square";
  const auto& text = std::get<UiText>(draws[1]);
  EXPECT_EQ(text.align, TextAlign::Right);
  EXPECT_EQ(text.valign, TextVAlign::Bottom);
  EXPECT_FALSE(text.wrap);
  EXPECT_EQ(text.pixelSize, 30);

  // A pressed button draws in its pressed colour, a disabled one in its disabled colour.
  Button* b = CreateButton(w.world, w.root(), "B", "");
  w.input->MouseMove(w.CenterOf(b));
  w.input->MouseDown(0);
  w.Frame();
  EXPECT_EQ(b->target()->drawColor(), b->pressedColor);
  w.input->MouseUp(0);
  // The button is released first, so the colour checked next comes from the disabled state and not
  // from a press still held.
  b->interactable = false;
  w.Frame();
  EXPECT_EQ(b->target()->drawColor(), b->disabledColor);
}

// An outlined label draws its dark rim first, a canvas-scaled step off to each side, and its
// letters last on top; a faded label fades its rim with it.
TEST(UiDraw, OutlinedTextDrawsItsRimUnderTheLetters) {
  UiWorld w(960, 540);  // half scale
  Text* t = CreateText(w.world, w.root(), "Title", "Hammer", 40);
  t->gameObject()->GetComponent<RectTransform>()->Place({0, 0}, {100, 100}, {200, 50});
  t->color = {1, 1, 1, 0.5f};
  t->outline = {0, 0, 0.1f, 0.8f};
  t->outlineWidth = 4;
  std::vector<UiDraw> draws;
  AppendUiDraws(w.world, draws);
  // Four rim copies and then the letters.
  ASSERT_EQ(draws.size(), 5u);
  const auto& letters = std::get<UiText>(draws.back());
  EXPECT_EQ(letters.color, Color(1, 1, 1, 0.5f));
  std::vector<Vector2> offsets;
  // Stops one short of the end, because the last draw is the letters. Writing i + 1 also avoids
  // wrapping below zero on an empty list.
  for (size_t i = 0; i + 1 < draws.size(); ++i) {
    const auto& rim = std::get<UiText>(draws[i]);
    EXPECT_EQ(rim.text, "Hammer");
    EXPECT_EQ(rim.pixelSize, letters.pixelSize);
    EXPECT_FLOAT_EQ(rim.color.b, 0.1f);
    // The outline's alpha of 0.8 times the text's alpha of 0.5.
    EXPECT_FLOAT_EQ(rim.color.a, 0.4f);
    offsets.push_back({rim.rect.x - letters.rect.x, rim.rect.y - letters.rect.y});
  }
  // A width of 4 at half scale is 2 pixels. The four corners may come in any order, so each is
  // searched for.
  for (Vector2 o : {Vector2{-2, -2}, Vector2{2, -2}, Vector2{-2, 2}, Vector2{2, 2}})
    EXPECT_NE(std::find(offsets.begin(), offsets.end(), o), offsets.end()) << o.x << "," << o.y;
}

TEST(UiDraw, TheRendererDrawsTheUiOverTheScene) {
  UiWorld w(64, 36);
  Font font(w.world.log());
  auto renderer = std::make_shared<HeadlessRenderer>(w.world.log(), font, 64, 36);
  RenderSystem* rs = InstallRenderer(w.world, renderer);
  InstallUi(w.world);
  // Had the second call registered the UI again, the frame would hold the red image twice and the
  // count below would be 2.
  InstallUi(w.world);  // a second call adds nothing twice
  Image* red = CreateImage(w.world, w.root(), "Red", Color::red());
  red->gameObject()->GetComponent<RectTransform>()->Stretch();
  FrameData frame;
  rs->Collect(w.world, frame);
  ASSERT_EQ(frame.ui.size(), 1u);
  EXPECT_EQ(std::get<UiQuad>(frame.ui[0]).rect, Rect(0, 0, 64, 36));
  // Collect only fills the frame data; the pixels exist after Render, so the order of these calls
  // matters.
  renderer->Render(frame);
  Color32 px = renderer->ReadPixels().GetPixel(32, 18);
  EXPECT_EQ(px, (Color32{255, 0, 0, 255}));
}

TEST(UiAutomation, FindByNameOrPathAndClickAtTheCentre) {
  UiWorld w;
  GameObject* shop = CreateUiObject(w.world, "Shop", w.root());
  GameObject* garage = CreateUiObject(w.world, "Garage", w.root());
  Button* shopBuy = CreateButton(w.world, shop->transform(), "Buy", "Buy");
  Button* garageBuy = CreateButton(w.world, garage->transform(), "Buy", "Buy");
  // Moves this button off the centre where the shop's button stays, so the click further down can
  // reach only the one meant.
  garageBuy->gameObject()->GetComponent<RectTransform>()->anchoredPosition = {300, 200};
  garageBuy->onClick.AddCall(w.probe, "Hit");

  EXPECT_EQ(FindUiObject(w.world, "Buy"), garageBuy->gameObject()) << "the one drawn last";
  EXPECT_EQ(FindUiObject(w.world, "Shop/Buy"), shopBuy->gameObject());
  // A path may start at any ancestor, but each part must be a whole name and the last one the
  // object's own.
  EXPECT_EQ(FindUiObject(w.world, "Canvas/Shop/Buy"), shopBuy->gameObject());
  EXPECT_EQ(FindUiObject(w.world, "Other/Buy"), nullptr);
  EXPECT_EQ(FindUiObject(w.world, "hop/Buy"), nullptr) << "whole names only";
  EXPECT_EQ(FindUiObject(w.world, "Probe"), nullptr) << "not a UI object";

  Vector2 c;
  ASSERT_TRUE(ScreenCenterOf(w.world, FindUiObject(w.world, "Garage/Buy"), c));
  // The centre of the screen, 960,540, plus the offset of 300,200.
  EXPECT_EQ(c, Vector2(1260, 740));
  ScriptedInputSource* script = ScriptedInput(w.world);
  ASSERT_EQ(script, w.input);
  script->Click(c);
  w.Frames(2);
  EXPECT_EQ(w.probe->calls, std::vector<std::string>{"Hit"});

  // An inactive parent takes the button out of the search, which then settles on the shop's
  // button.
  garage->SetActive(false);
  EXPECT_EQ(FindUiObject(w.world, "Buy"), shopBuy->gameObject());
  // An inactive object, one outside the UI and a null pointer each give false, so a caller must
  // check the result before using the point.
  EXPECT_FALSE(ScreenCenterOf(w.world, garageBuy->gameObject(), c));
  EXPECT_FALSE(ScreenCenterOf(w.world, w.probe->gameObject(), c));
  EXPECT_FALSE(ScreenCenterOf(w.world, nullptr, c));
}

}  // namespace
}  // namespace carcity
