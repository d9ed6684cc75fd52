/*
 * Assembles the paint shop around one ChangeColor component, which every helper here either fills
 * with references or names as the target of a control. BuildPaintPanels first loads the
 * component's textures and walks the cars, adding one entry per car to each of its lists, so one
 * index means the same car in all of them. It then creates the shared spray and the panel, whose
 * sliders, buttons and text field call the component's methods by string name. The menu button
 * comes last, because joining the menu needs the finished panel.
 */
#include "content/paint_panels.h"

#include <iterator>
#include <string>

#include "content/paint_assets.h"
#include "content/panel_controls.h"
#include "garage/car_selector.h"
#include "paint/change_color.h"
#include "paint/color_swatch.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_synth.h"
#include "platform/render/particle_system.h"
#include "platform/render/projector.h"
#include "platform/render/scene_render.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace carcity {

namespace {

using ui::Anchor;
using ui::Place;

const Color kPanelColor{0.06f, 0.07f, 0.09f, 1.f};  // opaque: nothing behind shows through
const Color kTitleColor{1, 0.85f, 0.3f, 1};
const Color kConfirmColor{0.1f, 0.45f, 0.15f, 0.95f};
const Color kPlateInk{0.05f, 0.07f, 0.22f, 1};

// The glow patch under each car, lit by the car's neon material.
void AddNeon(World& world, BuiltCar& car, const CarStyle& style,
             const std::shared_ptr<Texture2D>& glow) {
  // The projector uses the car's own neon material rather than a copy, and BuildPaintPanels puts
  // that same material in Nmat, so a change made through the list shows in the patch.
  car.neon->SetMainTexture(glow);
  GameObject* go = world.CreateGameObject("NeonUnderglow", car.root->transform());
  go->transform()->SetLocalPosition({0, 0.015f, 0});
  auto* p = go->AddComponent<Projector>();
  p->material = car.neon;
  // The patch reaches past the car on every side: a style 1.8 wide and 4.4 long gets 2.5 by 5.0.
  p->size = {style.width + 0.7f, style.length + 0.6f};
  car.neonProjector = go;
}

// The letters on the plate, just behind its rear face, read from behind the car.
TextMesh* AddPlateText(World& world, BuiltCar& car) {
  // Parented to the plate, so the offset below is in the plate's own space and the text moves with
  // the car.
  GameObject* go = world.CreateGameObject("PlateText", car.plateObject->transform());
  go->transform()->SetLocalPosition({0, -0.004f, -0.0115f});
  auto* t = go->AddComponent<TextMesh>();
  t->text = "KVR";
  t->fontSize = 64;
  t->characterSize = 0.0013f;
  t->color = kPlateInk;
  return t;
}

// One emitter serves all cars: it stands at a fixed spot in the world, under no car, and aims at a
// point 0.6 above the origin.
ParticleSystem* AddSpray(World& world) {
  GameObject* go = world.CreateGameObject("PaintSpray");
  go->transform()->SetPosition({2.7f, 1.1f, 1.2f});
  // Must follow SetPosition, since the direction is worked out from where the object stands.
  go->transform()->LookAt({0, 0.6f, 0});
  auto* ps = go->AddComponent<ParticleSystem>();
  // A single burst: 0.5 s at 160 per second gives about 80 particles, each living around 0.9 s.
  // The cap of 300 leaves room for three bursts overlapping, about 240, as happens when a slider
  // is dragged.
  ps->loop = false;
  ps->duration = 0.5f;
  ps->rateOverTime = 160;
  ps->startLifetime = 0.9f;
  ps->startSpeed = 3.4f;
  ps->startSize = 0.1f;
  ps->endSize = 3.5f;
  ps->coneAngle = 12;
  ps->randomness = 0.35f;
  ps->drag = 1.3f;
  ps->fadeOut = 0.6f;
  ps->maxParticles = 300;
  ps->seed = 3;
  auto mat = std::make_shared<Material>("Sprite");
  mat->name = "PaintSprayMaterial";
  mat->SetMainTexture(paint_assets::SoftDot());
  mat->cull = CullMode::Off;
  ps->material = mat;
  return ps;
}

// Caption, track and binding for one value from 0 to `max`. In the 560-wide panel the track runs
// from x = -65 to 235 and its caption from -280 to -70, so the caption already starts at the
// panel's left edge and a wider track would have to grow to the right.
Slider* Row(World& world, Transform* parent, const std::string& name, const std::string& caption,
            float y, float height, float max, Color fill, ChangeColor* cc,
            const std::string& method) {
  Slider* s = ui::SliderRow(world, parent, name, caption, {Anchor::Top, {85, y}, {300, height}}, 0,
                            max, fill);
  // Bound only after SliderRow has set the starting value, so building the panel calls nothing on
  // `cc`.
  ui::BindValue(s, cc, method);
  return s;
}

// The button counterpart of Row: `method` is looked up by name, so it has to match the component's
// spelling exactly, as in "decalPrevious" beside "PlatePrevious".
Button* Small(World& world, Transform* parent, const std::string& name, const std::string& label,
              Place place, ChangeColor* cc, const std::string& method) {
  Button* b = ui::MakeButton(world, parent, name, place, label);
  ui::Bind(b, cc, method);
  return b;
}

// Ready-made colours with their finish: pressing one moves the sliders, so the car, the spray and
// the confirm step behave as when the sliders are dragged.
struct Swatch {
  const char* name;
  Color color;
  float gloss, metal;
};
// Each name also ends up in its button's object name, "PaintSwatchRacingRed" for the first, so
// names must stay unique for a button to be found by it.
const Swatch kSwatches[] = {
    {"RacingRed", {0.78f, 0.06f, 0.06f, 1}, 0.9f, 0.1f},
    // Pearl is a white under clear lacquer, not a metal: metal would take away the white and
    // mirror the dark ceiling instead.
    {"PearlWhite", {0.95f, 0.94f, 0.91f, 1}, 0.95f, 0.05f},
    {"MidnightBlack", {0.03f, 0.03f, 0.035f, 1}, 0.92f, 0.2f},
    {"Silver", {0.76f, 0.77f, 0.79f, 1}, 0.85f, 1.f},
    {"OceanBlue", {0.05f, 0.2f, 0.62f, 1}, 0.9f, 0.7f},
    {"Lime", {0.45f, 0.8f, 0.1f, 1}, 0.8f, 0.1f},
    {"SunsetOrange", {0.95f, 0.42f, 0.05f, 1}, 0.9f, 0.5f},
    {"MatteGrey", {0.3f, 0.31f, 0.33f, 1}, 0.15f, 0.f},
    {"Gold", {0.8f, 0.6f, 0.2f, 1}, 0.85f, 1.f},
};

// Needs the five body sliders to exist already, because each swatch copies the references held in
// `cc` at this moment.
void BuildSwatches(World& world, Transform* section, ChangeColor* cc) {
  const float step = 58;
  // Centres the row on x = 0: nine swatches start at -58 * 8 / 2 = -232 and end at 232. With
  // 50-wide buttons they take 514 of the panel's 560 units; a tenth would need 572, so the step
  // would have to shrink.
  float x = -step * (static_cast<float>(std::size(kSwatches)) - 1) / 2;
  for (const Swatch& sw : kSwatches) {
    Button* b = ui::MakeButton(world, section, std::string("PaintSwatch") + sw.name,
                               {Anchor::Top, {x, -162}, {50, 44}}, "", sw.color);
    auto* apply = b->gameObject()->AddComponent<ColorSwatch>();
    apply->red = cc->CarColorRed;
    apply->green = cc->CarColorGreen;
    apply->blue = cc->CarColorBlue;
    apply->gloss = cc->CarGloss;
    apply->metal = cc->CarMetal;
    apply->color = sw.color;
    apply->glossiness = sw.gloss;
    apply->metallic = sw.metal;
    // The click goes to the swatch's own component, not to ChangeColor; the paint changes through
    // the sliders it was given.
    ui::Bind(b, apply, "Apply");
    x += step;
  }
}

// A livery button shows the livery as it lies on the car's two sides and its top (that row of the
// body texture's grid), with its name under it.
void LiveryThumbnail(World& world, Button* button, const paint_assets::Named& livery) {
  // The button is 170 x 96: the picture takes 7 to 69 units below its top and the caption 71 to
  // 95, so neither can grow without touching the other.
  Transform* t = button->transform();
  GameObject* thumb = ui::Panel(world, t, button->gameObject()->name + "Thumb",
                                {Anchor::Top, {0, -38}, {156, 62}}, Color::white());
  auto* image = thumb->GetComponent<Image>();
  image->texture = livery.texture;
  // Upper half of the texture only: full width, v from 0.5 to 1.
  image->uvRect = {0, 0.5f, 1, 0.5f};
  // Picture and caption lie on top of the button, so both ignore the pointer and let the press
  // reach it.
  image->raycastTarget = false;
  Text* caption = ui::Label(world, t, button->gameObject()->name + "Caption",
                            {Anchor::Bottom, {0, 13}, {160, 24}}, livery.name, 18);
  caption->raycastTarget = false;
}

// Order matters twice: the colour sliders must be stored in `cc` before the spray loop reads them
// back, and all five before BuildSwatches copies them.
void BuildBodySection(World& world, Transform* section, ChangeColor* cc,
                      const std::vector<paint_assets::Named>& liveries) {
  const Color red{0.9f, 0.15f, 0.15f, 1}, green{0.2f, 0.8f, 0.25f, 1}, blue{0.2f, 0.4f, 0.95f, 1};
  const Color grey{0.75f, 0.75f, 0.8f, 1};
  // Row binds the setter first and the loop below adds the spray as a second call on the same
  // slider. Gloss and Metal are not in that loop, so they carry their setter alone.
  cc->CarColorRed = Row(world, section, "PaintRedSlider", "Red", -215, 34, 1, red, cc, "SetR");
  cc->CarColorGreen =
      Row(world, section, "PaintGreenSlider", "Green", -270, 34, 1, green, cc, "SetG");
  cc->CarColorBlue = Row(world, section, "PaintBlueSlider", "Blue", -325, 34, 1, blue, cc, "SetB");
  // Moving a colour sprays a puff in the new colour.
  for (Slider* s : {cc->CarColorRed.get(), cc->CarColorGreen.get(), cc->CarColorBlue.get()})
    ui::BindValue(s, cc, "PlayPaintParticles");
  cc->CarGloss =
      Row(world, section, "PaintGlossSlider", "Gloss", -380, 34, 1, grey, cc, "SetGloss");
  cc->CarMetal =
      Row(world, section, "PaintMetalSlider", "Metal", -435, 34, 1, grey, cc, "SetMetal");
  BuildSwatches(world, section, cc);

  ui::Label(world, section, "PaintLiveryCaption", {Anchor::Top, {0, -492}, {500, 50}}, "Livery", 34,
            kTitleColor);
  for (size_t i = 0; i < liveries.size(); ++i) {
    // Three to a row, each row centred on its own count. With five liveries the second row holds
    // two, at x = -90 and 90. The count for that row is the total less three, so the layout is
    // meant for at most six; a third row would also run into the Spray button.
    int row = static_cast<int>(i) / 3, col = static_cast<int>(i) % 3;
    int inRow = row == 0 ? std::min<int>(3, static_cast<int>(liveries.size()))
                         : static_cast<int>(liveries.size()) - 3;
    float x = (static_cast<float>(col) - (static_cast<float>(inRow) - 1) / 2) * 180;
    Button* b =
        ui::MakeButton(world, section, "PaintLivery" + std::to_string(i),
                       {Anchor::Top, {x, -570.f - 102.f * static_cast<float>(row)}, {170, 96}}, "");
    LiveryThumbnail(world, b, liveries[i]);
    // The index passed on is the position in `liveries`, the same list that filled cc->Livery in
    // the same order.
    ui::Bind(b, cc, "SetLivery", static_cast<int>(i));
  }
  Small(world, section, "PaintSprayButton", "Spray", {Anchor::Top, {-150, -768}, {220, 52}}, cc,
        "PlayPaintParticles");
}

void BuildDetailsSection(World& world, Transform* section, ChangeColor* cc) {
  const Color red{0.9f, 0.15f, 0.15f, 1}, green{0.2f, 0.8f, 0.25f, 1}, blue{0.2f, 0.4f, 0.95f, 1};
  const Color grey{0.75f, 0.75f, 0.8f, 1}, neon{0.8f, 0.2f, 1, 1};
  // Rows are 46 apart within a group and 52 between the glass, wheel and neon groups, which leaves
  // a slightly wider gap where a new group starts.
  const float h = 28;
  cc->GlassRslider =
      Row(world, section, "PaintGlassRedSlider", "Glass R", -165, h, 1, red, cc, "SetGlassR");
  cc->GlassGslider =
      Row(world, section, "PaintGlassGreenSlider", "Glass G", -211, h, 1, green, cc, "SetGlassG");
  cc->GlassBslider =
      Row(world, section, "PaintGlassBlueSlider", "Glass B", -257, h, 1, blue, cc, "SetGlassB");
  cc->GlassAslider =
      Row(world, section, "PaintGlassAlphaSlider", "Glass A", -303, h, 1, grey, cc, "SetGlassA");
  cc->WheelRslider =
      Row(world, section, "PaintWheelRedSlider", "Wheel R", -355, h, 1, red, cc, "SetWheelR");
  cc->WheelGslider =
      Row(world, section, "PaintWheelGreenSlider", "Wheel G", -401, h, 1, green, cc, "SetWheelG");
  cc->WheelBslider =
      Row(world, section, "PaintWheelBlueSlider", "Wheel B", -447, h, 1, blue, cc, "SetWheelB");
  cc->NeonRslider =
      Row(world, section, "PaintNeonRedSlider", "Neon R", -499, h, 1, red, cc, "SetNeonR");
  cc->NeonGslider =
      Row(world, section, "PaintNeonGreenSlider", "Neon G", -545, h, 1, green, cc, "SetNeonG");
  cc->NeonBslider =
      Row(world, section, "PaintNeonBlueSlider", "Neon B", -591, h, 1, blue, cc, "SetNeonB");
  // The one slider here that runs to 4 instead of 1.
  cc->NeonPulseSlider = Row(world, section, "PaintNeonPulseSlider", "Pulse", -637, h, 4, neon, cc,
                            "SetNeonPulseSpeed");

  Small(world, section, "PaintPlatePrevious", "<", {Anchor::Top, {-215, -697}, {70, 54}}, cc,
        "PlatePrevious");
  // Accepts eight characters at most, and the binding below reports each change of the text, not
  // just a finished entry. The arrows on either side step through plate designs and leave this
  // field alone.
  InputField* field = ui::TextField(world, section, "PaintPlateText",
                                    {Anchor::Top, {0, -697}, {320, 54}}, "Plate text", 8);
  ui::BindText(field, cc, "PlateText");
  cc->PlateTextText = field;
  Small(world, section, "PaintPlateNext", ">", {Anchor::Top, {215, -697}, {70, 54}}, cc,
        "PlateNext");
  Small(world, section, "PaintDecalPrevious", "<", {Anchor::Top, {-215, -757}, {70, 54}}, cc,
        "decalPrevious");
  ui::Label(world, section, "PaintDecalCaption", {Anchor::Top, {0, -757}, {320, 50}},
            "Windshield decal", 30);
  Small(world, section, "PaintDecalNext", ">", {Anchor::Top, {215, -757}, {70, 54}}, cc,
        "decalNext");
}

// Content has to end about 803 units below the panel's top, where Confirm and Close begin; the
// Spray button, the lowest in the body section, ends at 794.
GameObject* BuildPanel(World& world, GarageParts& parts, ChangeColor* cc,
                       const std::vector<paint_assets::Named>& liveries) {
  GameObject* panel = ui::Panel(world, parts.canvas, "PaintPanel",
                                {Anchor::Right, {-460, -80}, {560, 880}}, kPanelColor);
  Transform* pt = panel->transform();
  ui::Label(world, pt, "PaintTitle", {Anchor::Top, {0, -38}, {540, 56}}, "Paint shop", 42,
            kTitleColor);
  cc->SectionText =
      ui::Label(world, pt, "PaintSectionText", {Anchor::Top, {-70, -102}, {260, 56}}, "Body", 38);
  Small(world, pt, "PaintSectionButton", "Switch", {Anchor::Top, {160, -102}, {200, 60}}, cc,
        "NextSection");

  // Both sections stretch over the whole panel, so their controls are placed from the panel's top
  // edge and start near -162, below the title and the section row. They share that space, so only
  // one may be active at a time.
  GameObject* body = world.CreateGameObject("PaintBodySection", pt);
  body->layer = 5;
  body->AddComponent<RectTransform>()->Stretch();
  GameObject* details = world.CreateGameObject("PaintDetailsSection", pt);
  details->layer = 5;
  details->AddComponent<RectTransform>()->Stretch();
  BuildBodySection(world, body->transform(), cc, liveries);
  BuildDetailsSection(world, details->transform(), cc);
  // Matches the "Body" text set above: the body section is the one showing at first.
  details->SetActive(false);
  cc->BodySection = body;
  cc->DetailsSection = details;

  Button* confirm =
      ui::MakeButton(world, pt, "PaintConfirmButton", {Anchor::Bottom, {-135, 45}, {250, 64}},
                     "Confirm", kConfirmColor);
  ui::Bind(confirm, cc, "ConfirmColor");
  Button* close = ui::MakeButton(world, pt, "PaintCloseButton",
                                 {Anchor::Bottom, {135, 45}, {250, 64}}, "Close");
  // Close leaves through the selector's genBut as well as hiding the panel, while Confirm is bound
  // to ConfirmColor alone.
  ui::Bind(close, parts.selector, "genBut");
  ui::BindActive(close, panel, false);
  panel->SetActive(false);
  return panel;
}

}  // namespace

// Call once the cars, selector, manager and canvas in `parts` exist. It also writes back into
// `parts`, setting each car's neon projector and plate material.
ChangeColor* BuildPaintPanels(World& world, GarageParts& parts) {
  auto* cc = parts.manager->AddComponent<ChangeColor>();
  cc->CarSelectorScript = parts.selector;
  cc->AuSource = parts.manager->GetComponent<AudioSource>();
  cc->ButtonSound = synth::MakeClick();
  cc->SprayLoadSound = paint_assets::SprayCan();

  // Kept in a variable because the panel needs the names for its captions, while the component
  // takes just the textures.
  std::vector<paint_assets::Named> liveries = paint_assets::Liveries();
  for (auto& l : liveries) cc->Livery.push_back(l.texture);
  for (auto& p : paint_assets::Plates()) cc->Plates.push_back(p.texture);
  for (auto& d : paint_assets::Decals()) cc->Decals.push_back(d.texture);
  cc->CompleteAlpha = paint_assets::CompleteAlpha();

  // One plate material for every car: it shows the chosen plate design.
  cc->PlateMaterial = std::make_shared<Material>("Standard");
  cc->PlateMaterial->name = "PlateMaterial";
  cc->PlateMaterial->SetColor("_Color", {0.95f, 0.95f, 0.92f, 1});
  cc->PlateMaterial->SetFloat("_Glossiness", 0.4f);

  auto glow = paint_assets::NeonGlow();
  for (size_t i = 0; i < parts.cars.size(); ++i) {
    BuiltCar& car = parts.cars[i];
    cc->Mat.push_back(car.body);
    cc->GMat.push_back(car.glass);
    cc->w1Mat.push_back(car.rim);
    cc->Nmat.push_back(car.neon);
    // A car without a matching data entry has no known size, so it gets no glow patch, yet its
    // materials are still listed.
    if (i < parts.data.size()) AddNeon(world, car, parts.data[i].style, glow);
    if (car.plateObject) {
      if (auto* r = car.plateObject->GetComponent<MeshRenderer>()) r->material = cc->PlateMaterial;
      car.plate = cc->PlateMaterial;
      cc->PlateTexts.push_back(AddPlateText(world, car));
    } else {
      // An empty entry holds the place of a car without a plate; skipping it would shift the texts
      // of all later cars.
      cc->PlateTexts.push_back(nullptr);
    }
  }

  cc->PaintParticles = AddSpray(world);
  GameObject* panel = BuildPanel(world, parts, cc, liveries);
  cc->PaintPanel = panel;
  // Closes the two-way link begun with CarSelectorScript, once the component is filled.
  parts.selector->ColorScript = cc;

  // The name must end in "MenuButton": that is how JoinMenu finds this button when another menu is
  // joined later.
  Button* open = ui::MakeButton(world, parts.canvas, "PaintMenuButton",
                                {ui::Anchor::TopRight, {-420, -150}, {240, 70}}, "Paint");
  ui::JoinMenu(parts, open, panel);
  ui::Bind(open, cc, "PaintStart");
  return cc;
}

}  // namespace carcity
