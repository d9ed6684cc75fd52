/*
 * Builds the livery painter: a canvas drawn by its own camera into a texture, and a panel whose
 * controls call a TexturePainter by method name. BuildLiveryPainter lays out the cars' texture
 * coordinates and creates the painter switched off, BuildCanvas gives it the canvas and cursor,
 * and BuildPanel wires the controls. The canvas has to come before the panel, which takes the
 * cursor from the painter. From then on EnableWithPanel switches the painter on and off as the
 * panel is shown and hidden.
 */
#include "content/livery_panel.h"

#include <functional>
#include <string>
#include <utility>

#include "content/decal_assets.h"
#include "content/paint_uv_layout.h"
#include "content/panel_controls.h"
#include "content/panel_switch.h"
#include "garage/car_selector.h"
#include "paint/change_color.h"
#include "paint/livery_files.h"
#include "paint/texture_painter.h"
#include "platform/core/prefab.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/render_texture.h"
#include "platform/render/scene_render.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace carcity {

namespace {

using ui::Anchor;
using ui::Place;

const Color kPanelColor{0.06f, 0.07f, 0.09f, 1.f};  // opaque: nothing behind shows through
const Color kTitleColor{1, 0.85f, 0.3f, 1};
const Color kSaveColor{0.1f, 0.45f, 0.15f, 0.95f};
// Where the canvas sits in the world: out of the garage's sight, drawn by its own camera only.
const Vector3 kCanvasOrigin{0, -60, 0};
// Passed with each click on an arrow button; the direction lies in the method called, not in the
// sign of this number.
constexpr float kArrowStep = 0.01f;

// Turns a component on while its panel is shown and off when it is hidden; the painter's cursor
// leaves the canvas (and so the car) with the panel.
class EnableWithPanel : public Component {
  CARCITY_COMPONENT_NO_METHODS(EnableWithPanel)
 public:
  // Either reference may be empty and is tested before use. hideOnClose works one way: showing the
  // panel does not bring that object back, which is left to the painter's side.
  Ref<Component> target;
  Ref<GameObject> hideOnClose;
  // Run when the panel is first shown (the cars' colliders: physics costs every frame once a
  // collider exists, so the garage only pays for it after the painter has been opened).
  std::function<void()> onFirstShow;
  void OnEnable() override {
    // The exchange empties the member before the stored function runs, so it runs once even if the
    // call leads back here. It comes before the target is switched on, so the colliders exist by
    // the time the painter starts.
    if (onFirstShow) std::exchange(onFirstShow, nullptr)();
    if (target) target->SetEnabled(true);
  }
  void OnDisable() override {
    if (target) target->SetEnabled(false);
    if (hideOnClose) hideOnClose->SetActive(false);
  }
};

// Everything on the canvas has to carry the canvas layer, because the canvas camera draws that
// layer alone. With a null parent, local is a position in the world.
GameObject* CanvasObject(World& world, const std::string& name, Transform* parent, Vector3 local) {
  GameObject* go = world.CreateGameObject(name, parent);
  go->layer = kLiveryCanvasLayer;
  go->transform()->SetLocalPosition(local);
  return go;
}

// The canvas: camera, base square, decal container and cursor, and the decal template.
void BuildCanvas(World& world, TexturePainter* p) {
  GameObject* rig = CanvasObject(world, "LiveryCanvas", nullptr, kCanvasOrigin);
  Transform* rt = rig->transform();
  // Width and height are the same, which the camera below relies on: a target that was not square
  // would show more or less than the base square.
  p->canvasTexture = MakeRenderTexture(kLiveryCanvasSize, kLiveryCanvasSize, "LiveryCanvasTexture");

  GameObject* camObj = CanvasObject(world, "LiveryCanvasCamera", rt, {0, 0, -1});
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographic = true;
  // This is half the visible height, so the view is 1 unit high and, on a square texture, 1 unit
  // wide. It frames the 1 by 1 base quad exactly, without a border.
  cam->orthographicSize = 0.5f;
  // The camera stands at z = -1, so the cursor lies 0.95 in front of it, the decals 1 and the base
  // 1.5. All fall between 0.1 and 3, and the order puts decals over the base and the cursor over
  // the decals.
  cam->nearClipPlane = 0.1f;
  cam->farClipPlane = 3;
  cam->backgroundColor = {0, 0, 0, 0};
  cam->cullingMask = 1u << kLiveryCanvasLayer;
  cam->targetTexture = p->canvasTexture;
  cam->depth = -10;
  // BuildLiveryPainter has switched the painter off before calling this, so the camera starts off
  // too and the canvas costs nothing until the panel opens.
  cam->SetEnabled(p->enabled());  // on while the painter is open (TexturePainter::OnEnable)
  p->canvasCam = cam;

  p->baseMaterial = std::make_shared<Material>("Unlit");
  p->baseMaterial->name = "LiveryBase";
  GameObject* base = CanvasObject(world, "LiveryBase", rt, {0, 0, 0.5f});
  Mesh quad = meshes::Quad(1, 1);
  base->AddComponent<MeshFilter>()->mesh = std::make_shared<Mesh>(std::move(quad));
  auto* r = base->AddComponent<MeshRenderer>();
  r->material = p->baseMaterial;
  r->castShadows = false;

  p->brushContainer = CanvasObject(world, "LiveryDecals", rt, {0, 0, 0});
  GameObject* cursor = CanvasObject(world, "LiveryCursor", rt, {0, 0, -0.05f});
  cursor->AddComponent<SpriteRenderer>();
  p->brushCursor = cursor;

  // The template builds its object without CanvasObject, so it has to set the layer itself. On the
  // default layer a decal would be missing from the texture. The function captures nothing, so it
  // can be kept and run long after this one returns.
  world.resources().AddPrefab("DecalEntity", Prefab{"DecalEntity", [](World& w) {
                                                      GameObject* go =
                                                          w.CreateGameObject("DecalEntity");
                                                      go->layer = kLiveryCanvasLayer;
                                                      go->AddComponent<SpriteRenderer>();
                                                      return go;
                                                    }});

  // Cursor starts for the zone buttons: the middle of each face in the canvas square.
  const auto& faces = paint_layout::ShellFaces();
  // Takes an index into ShellFaces, and the lines below rely on its order: 0 right, 1 left, 2 top,
  // 3 back, 4 front. The -0.05 is the depth the cursor is created at, in front of the decals.
  auto middle = [&](int face) {
    Vector2 c = faces[static_cast<size_t>(face)].center();
    return TexturePainter::CanvasPosition(c, 0.5f) + Vector3{0, 0, -0.05f};
  };
  p->RightZone = middle(0);
  p->LeftZone = middle(1);
  p->HoodZone = middle(2) + Vector3{0, 0.25f, 0};  // the front half of the top
  p->BackZone = middle(3);
  p->FrontZone = middle(4);
}

// The method name is looked up on the painter, so it has to match a method there letter for
// letter.
Button* Small(World& world, Transform* parent, const std::string& name, const std::string& label,
              Place place, TexturePainter* p, const std::string& method) {
  Button* b = ui::MakeButton(world, parent, name, place, label);
  ui::Bind(b, p, method);
  return b;
}

Slider* Row(World& world, Transform* parent, const std::string& name, const std::string& caption,
            float y, float min, float max, float value, Color fill, TexturePainter* p,
            const std::string& method) {
  Slider* s = ui::SliderRow(world, parent, name, caption, {Anchor::Top, {75, y}, {300, 30}}, min,
                            max, fill);
  // The start value is set silently and before the binding, so building the panel does not call
  // the painter. The value given to Row therefore has to agree with what the painter itself starts
  // from, or the handle shows something else until it is first moved.
  s->SetValueWithoutNotify(value);
  ui::BindValue(s, p, method);
  return s;
}

void BuildPalette(World& world, Transform* panel, TexturePainter* p,
                  const std::vector<decal_assets::Decal>& decals) {
  const int cols = 10;
  for (size_t i = 0; i < decals.size(); ++i) {
    int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
    // Centres ten columns on the panel: column 0 lies at -4.5 * 52 = -234 and column 9 at +234.
    // Decal 12 is in column 2 of row 1, at x = -130 and y = -152. A fifth row would lie at y =
    // -308 and run into the Size slider at -330, so there is room for 40 decals.
    float x = (static_cast<float>(c) - (cols - 1) / 2.f) * 52.f;
    float y = -100.f - 52.f * static_cast<float>(r);
    Button* b = ui::MakeButton(world, panel, "LiveryDecal" + std::to_string(i),
                               {Anchor::Top, {x, y}, {48, 48}}, "", {0.2f, 0.21f, 0.26f, 0.95f});
    GameObject* pic = world.CreateGameObject("Picture", b->transform());
    pic->layer = 5;
    auto* rt = pic->AddComponent<RectTransform>();
    rt->Stretch();
    // Stretched to the button and 8 smaller, the picture keeps a margin of 4 on each side: 40 by
    // 40 in a 48 by 48 button.
    rt->sizeDelta = {-8, -8};
    auto* img = pic->AddComponent<Image>();
    img->texture = decals[i].texture;
    // The picture covers most of the button, and would take the clicks meant for it if it were a
    // raycast target.
    img->raycastTarget = false;
    // The index also has to fit the painter's own decals list. Both are filled from the same
    // vector in the same order.
    ui::Bind(b, p, "SetBrushDecal", static_cast<int>(i));
  }
}

// A switch with a caption; its check mark shows while it is on.
Toggle* MakeToggle(World& world, Transform* parent, const std::string& name,
                   const std::string& label, Place place) {
  GameObject* go = ui::Panel(world, parent, name, place, {0.15f, 0.16f, 0.2f, 0.9f});
  GameObject* mark = ui::Panel(world, go->transform(), name + "Check",
                               {Anchor::Left, {22, 0}, {24, 24}}, {1, 0.85f, 0.3f, 1});
  ui::Label(world, go->transform(), name + "Label",
            {Anchor::Center, {14, 0}, {place.size.x - 40, place.size.y}}, label,
            static_cast<int>(place.size.y * 0.5f));
  // The toggle sits on the background panel and not on the check mark, so the whole rectangle
  // takes the click.
  auto* t = go->AddComponent<Toggle>();
  t->targetGraphic = go->GetComponent<Image>();
  t->graphic = mark->GetComponent<Image>();
  // Off to begin with, in step with the slot rows, which SlotRow leaves hidden.
  t->SetIsOnWithoutNotify(false);
  return t;
}

// One row of numbered slots for saving or loading. The method name decides both the call and the
// colour: "SaveLivery" gives green buttons, any other name blue ones.
GameObject* SlotRow(World& world, Transform* parent, const std::string& name, TexturePainter* p,
                    const std::string& method, float y) {
  GameObject* row =
      ui::Panel(world, parent, name, {Anchor::Top, {0, y}, {520, 60}}, {0.1f, 0.11f, 0.14f, 0.95f});
  for (int s = 0; s < kSavedLiverySlots; ++s) {
    // Captions count from 1 but the call gets s, which counts from 0: the button marked 3 passes
    // 2. Centres lie 84 apart from x = 50, so a sixth slot would be at 470 and a seventh would
    // leave the 520 wide row.
    Button* b = ui::MakeButton(
        world, row->transform(), name + std::to_string(s),
        {Anchor::Left, {50.f + 84.f * static_cast<float>(s), 0}, {76, 50}}, std::to_string(s + 1),
        method == "SaveLivery" ? kSaveColor : Color{0.15f, 0.3f, 0.6f, 0.95f});
    ui::Bind(b, p, method, s);
  }
  row->SetActive(false);
  return row;
}

// The pad lies outside the panel's rectangle but is its child, so it opens and closes with it.
void BuildCursorPad(World& world, Transform* panel, TexturePainter* p) {
  // Left of the screen, away from the car: zone buttons above the arrows and the apply button.
  GameObject* pad = ui::Panel(world, panel, "LiveryCursorPad",
                              {Anchor::TopLeft, {-730, -410}, {400, 240}}, kPanelColor);
  Transform* t = pad->transform();
  const char* zones[5] = {"Right", "Left", "Hood", "Front", "Back"};
  for (int i = 0; i < 5; ++i) {
    Button* b = ui::MakeButton(world, t, std::string("LiveryZone") + zones[i],
                               {Anchor::Top, {(static_cast<float>(i) - 2.f) * 76.f, -30}, {72, 48}},
                               zones[i]);
    // The caption doubles as the argument: the Hood button calls BrushZone with "Hood". Changing a
    // word in zones changes what the painter is asked for, not just the text on the button.
    b->onClick.AddCall(p, "BrushZone", MethodArg(std::string(zones[i])));
  }
  struct Arrow {
    const char* name;
    const char* label;
    Vector2 at;
    const char* method;
  };
  // The arrows form a cross about (-90, -146): left and right are 70 to either side, up and down
  // 58 above and below.
  const Arrow arrows[4] = {{"LiveryArrowUp", "^", {-90, -88}, "MoveBrushUp"},
                           {"LiveryArrowLeft", "<", {-160, -146}, "MoveBrushLeft"},
                           {"LiveryArrowRight", ">", {-20, -146}, "MoveBrushRight"},
                           {"LiveryArrowDown", "v", {-90, -204}, "MoveBrushDown"}};
  for (const Arrow& a : arrows) {
    Button* b = ui::MakeButton(world, t, a.name, {Anchor::Top, a.at, {64, 56}}, a.label);
    b->onClick.AddCall(p, a.method, MethodArg(kArrowStep));
  }
  Small(world, t, "LiveryApplyButton", "Apply", {Anchor::Top, {105, -146}, {150, 70}}, p,
        "ApplyDecals");
}

// The painted panels of a car take taps: each gets a mesh collider on its own mesh (the
// full-detail one; the garage shows its cars close).
void AddPanelColliders(BuiltCar& car) {
  if (!car.root) return;
  for (MeshRenderer* r : car.root->GetComponentsInChildren<MeshRenderer>(true)) {
    // A painted panel is known by sharing the car's body material object. A panel given its own
    // copy of that material would get no collider and could not be tapped.
    if (r->material != car.body) continue;
    if (r->gameObject()->name.find("_LOD") != std::string::npos) continue;
    auto* f = r->gameObject()->GetComponent<MeshFilter>();
    // Parts without a mesh are passed over, and so are those that already have a collider, so a
    // second run adds nothing.
    if (!f || !f->mesh || r->gameObject()->GetComponent<MeshCollider>()) continue;
    r->gameObject()->AddComponent<MeshCollider>()->sharedMesh = f->mesh;
  }
}

GameObject* BuildPanel(World& world, GarageParts& parts, TexturePainter* p, GameObject* paintPanel,
                       const std::vector<decal_assets::Decal>& decals) {
  GameObject* panel = ui::Panel(world, parts.canvas, "LiveryPanel",
                                {Anchor::Right, {-460, -80}, {560, 880}}, kPanelColor);
  Transform* pt = panel->transform();
  ui::Label(world, pt, "LiveryTitle", {Anchor::Top, {0, -38}, {540, 56}}, "Livery painter", 42,
            kTitleColor);
  BuildPalette(world, pt, p, decals);

  const Color red{0.9f, 0.15f, 0.15f, 1}, green{0.2f, 0.8f, 0.25f, 1}, blue{0.2f, 0.4f, 0.95f, 1};
  const Color grey{0.75f, 0.75f, 0.8f, 1};
  // The painter keeps the Size and Rotation sliders and the angle text, so it can reach them
  // later. The other rows are not stored and only send their values to it.
  p->sizeSlider =
      Row(world, pt, "LiverySizeSlider", "Size", -330, 0.02f, 0.4f, 0.08f, grey, p, "SetBrushSize");
  Row(world, pt, "LiveryStretchXSlider", "Stretch X", -372, 0.25f, 4.f, 1.f, grey, p,
      "SetBrushSizeX");
  Row(world, pt, "LiveryStretchYSlider", "Stretch Y", -414, 0.25f, 4.f, 1.f, grey, p,
      "SetBrushSizeY");
  p->rotationSlider = Row(world, pt, "LiveryRotationSlider", "Rotation", -456, 0, 360, 0, grey, p,
                          "SetBrushRotation");
  p->rotationText = ui::Label(world, pt, "LiveryRotationText", {Anchor::Top, {250, -456}, {70, 34}},
                              "0\u00B0", 24);
  Row(world, pt, "LiveryRedSlider", "Red", -498, 0, 1, 1, red, p, "RedDecalMaterial");
  Row(world, pt, "LiveryGreenSlider", "Green", -540, 0, 1, 1, green, p, "GreenDecalMaterial");
  Row(world, pt, "LiveryBlueSlider", "Blue", -582, 0, 1, 1, blue, p, "BlueDecalMaterial");
  Row(world, pt, "LiveryAlphaSlider", "Opacity", -624, 0, 1, 1, grey, p, "AlphaDecalMaterial");

  Small(world, pt, "LiveryFlipXButton", "Flip X", {Anchor::Top, {-195, -680}, {120, 54}}, p,
        "FlipX");
  Small(world, pt, "LiveryFlipYButton", "Flip Y", {Anchor::Top, {-65, -680}, {120, 54}}, p,
        "FlipY");
  Small(world, pt, "LiveryUndoButton", "Undo", {Anchor::Top, {65, -680}, {120, 54}}, p, "Undo");
  Small(world, pt, "LiveryDeleteAllButton", "Clear", {Anchor::Top, {195, -680}, {120, 54}}, p,
        "DeleteAll");

  Toggle* save =
      MakeToggle(world, pt, "LiverySaveToggle", "Save", {Anchor::Top, {-175, -742}, {160, 54}});
  Toggle* load =
      MakeToggle(world, pt, "LiveryLoadToggle", "Load", {Anchor::Top, {0, -742}, {160, 54}});
  Small(world, pt, "LiveryRevertButton", "Revert", {Anchor::Top, {175, -742}, {160, 54}}, p,
        "back");
  p->SaveSlotUIpanel = SlotRow(world, pt, "LiverySaveSlot", p, "SaveLivery", -804);
  // Both slot rows take the same place at -804, so they would cover each other if shown together.
  p->LoadSlotUIpanel = SlotRow(world, pt, "LiveryLoadSlot", p, "LoadLivery", -804);
  p->SaveSlotUItoggle = save;
  p->LoadSlotUItoggle = load;
  save->onValueChanged.AddCall(p, "OpenSaveSlots");
  // Each toggle makes two calls, one to the painter and one to the row's own switch. The rows have
  // to be stored on the painter first, since they are read back from it here.
  save->onValueChanged.AddCall(p->SaveSlotUIpanel->GetComponent<PanelSwitch>(), "SetShown");
  load->onValueChanged.AddCall(p, "OpenLoadSlots");
  load->onValueChanged.AddCall(p->LoadSlotUIpanel->GetComponent<PanelSwitch>(), "SetShown");

  BuildCursorPad(world, pt, p);

  Button* close =
      ui::MakeButton(world, pt, "LiveryCloseButton", {Anchor::Bottom, {0, 36}, {250, 56}}, "Close");
  // Close only swaps the two panels. Hiding this one disables the EnableWithPanel on it, and that
  // stops the painter and hides the cursor.
  ui::BindActive(close, panel, false);
  ui::BindActive(close, paintPanel, true);

  // The painter works while its panel is shown.
  auto* follow = panel->AddComponent<EnableWithPanel>();
  follow->target = p;
  follow->hideOnClose = p->brushCursor;
  // The list of cars is copied into the function because parts belongs to the scene builder and is
  // gone when the panel is first opened. mutable is needed since AddPanelColliders takes each car
  // by non-const reference.
  follow->onFirstShow = [cars = parts.cars]() mutable {
    for (BuiltCar& car : cars) AddPanelColliders(car);
  };
  panel->SetActive(false);
  return panel;
}

}  // namespace

TexturePainter* BuildLiveryPainter(World& world, GarageParts& parts, ChangeColor* paintShop) {
  // The layout comes before anything that uses it: the zone buttons start from the faces of this
  // same layout, so a car left out would be painted in places that do not fit them.
  for (BuiltCar& car : parts.cars) paint_layout::LayOutPaintedUvs(car);
  // Clears bit 13 of the main camera's mask and leaves the other layers alone, so the canvas shows
  // up only in its texture.
  if (Camera* main = Camera::main(world)) main->cullingMask &= ~(1u << kLiveryCanvasLayer);

  GameObject* holder = world.CreateGameObject("LiveryPainter");
  auto* p = holder->AddComponent<TexturePainter>();
  // Switched off before the fields below are filled and before BuildCanvas copies this state to
  // the canvas camera.
  p->SetEnabled(false);
  p->carManager = parts.selector;
  p->carColorManager = paintShop;
  p->sceneCamera = Camera::main(world);
  // Filled in the order of parts.cars, so a garage car number picks its material.
  for (BuiltCar& car : parts.cars) p->CarMaterial.push_back(car.body);
  std::vector<decal_assets::Decal> decals = decal_assets::Decals();
  for (auto& d : decals) p->decals.push_back(d.texture);
  p->cursorPaint = decal_assets::CursorPaint();
  p->cursorDecal = decal_assets::CursorDecal();
  BuildCanvas(world, p);
  parts.selector->DecalsSystemScript = p;

  // Without a paint shop the painter and its panel are still built and returned, but no button to
  // open them is made.
  GameObject* paintPanel = paintShop ? paintShop->PaintPanel.get() : nullptr;
  GameObject* panel = BuildPanel(world, parts, p, paintPanel, decals);
  // The message is a child of the canvas, not of the painter's panel, so it can still be shown
  // when that panel is closed.
  p->MessageText = ui::Label(world, parts.canvas, "LiveryMessageText",
                             {ui::Anchor::Top, {0, -300}, {700, 110}}, "", 84, kTitleColor);
  p->MessageText->gameObject()->SetActive(false);

  // The paint shop's way in.
  if (paintPanel) {
    // In the body section, beside the spray button.
    Transform* section =
        paintShop->BodySection ? paintShop->BodySection->transform() : paintPanel->transform();
    Button* open = ui::MakeButton(world, section, "PaintLiveryButton",
                                  {ui::Anchor::Top, {125, -768}, {290, 52}}, "Livery painter");
    // Showing the panel also switches the painter on through EnableWithPanel. StartDecal is bound
    // after that, so it is meant for a painter already running.
    ui::BindActive(open, panel, true);
    ui::BindActive(open, paintPanel, false);
    ui::Bind(open, p, "StartDecal");
  }
  return p;
}

}  // namespace carcity
