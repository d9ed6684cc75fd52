/*
 * Stamps coloured decal sprites onto an off-screen canvas that the selected car's body shows as
 * its texture. UpdateMaterials lays the car's present body image under the decals, then gives the
 * car the canvas. The slider and button handlers change the brush state, which the cursor previews
 * and PlaceDecal copies into each new decal. Decals come from a press on the car through DoAction
 * or from the cursor's place through ApplyDecals, and brushCounter is the next free entry of
 * DecalsList. When it reaches MAX_BRUSH_COUNT, CheckLimit starts SaveTexture, and `saving` blocks
 * further stamps.
 */
#include "paint/texture_painter.h"

#include <charconv>

#include "garage/car_selector.h"
#include "paint/change_color.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"
#include "platform/render/scene_render.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/event_system.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "profile/prefs.h"
#include "profile/settings_keys.h"

namespace carcity {

CARCITY_METHODS(TexturePainter, .Add("SetCarSelected", &TexturePainter::SetCarSelected)
                                    .Add("StartDecal", &TexturePainter::StartDecal)
                                    .Add("SetBrushMode", &TexturePainter::SetBrushMode)
                                    .Add("SetBrushSize", &TexturePainter::SetBrushSize)
                                    .Add("SetBrushSizeX", &TexturePainter::SetBrushSizeX)
                                    .Add("SetBrushSizeY", &TexturePainter::SetBrushSizeY)
                                    .Add("SetBrushRotation", &TexturePainter::SetBrushRotation)
                                    .Add("SetBrushDecal", &TexturePainter::SetBrushDecal)
                                    .Add("RedDecalMaterial", &TexturePainter::RedDecalMaterial)
                                    .Add("GreenDecalMaterial", &TexturePainter::GreenDecalMaterial)
                                    .Add("BlueDecalMaterial", &TexturePainter::BlueDecalMaterial)
                                    .Add("AlphaDecalMaterial", &TexturePainter::AlphaDecalMaterial)
                                    .Add("FlipX", &TexturePainter::FlipX)
                                    .Add("FlipY", &TexturePainter::FlipY)
                                    .Add("Undo", &TexturePainter::Undo)
                                    .Add("DeleteAll", &TexturePainter::DeleteAll)
                                    .Add("BrushZone", &TexturePainter::BrushZone)
                                    .Add("MoveBrushRight", &TexturePainter::MoveBrushRight)
                                    .Add("MoveBrushLeft", &TexturePainter::MoveBrushLeft)
                                    .Add("MoveBrushUp", &TexturePainter::MoveBrushUp)
                                    .Add("MoveBrushDown", &TexturePainter::MoveBrushDown)
                                    .Add("ApplyDecals", &TexturePainter::ApplyDecals)
                                    .Add("UpdateBrushCursor", &TexturePainter::UpdateBrushCursor)
                                    .Add("DoAction", &TexturePainter::DoAction)
                                    .Add("SaveLivery", &TexturePainter::SaveLivery)
                                    .Add("LoadLivery", &TexturePainter::LoadLivery)
                                    .Add("back", &TexturePainter::back)
                                    .Add("ShowCursor", &TexturePainter::ShowCursor)
                                    .Add("OpenSaveSlots", &TexturePainter::OpenSaveSlots)
                                    .Add("OpenLoadSlots", &TexturePainter::OpenLoadSlots))

namespace {

// Gives null for an index outside the list as well as for an empty entry, so callers must test the
// result.
Material* At(const std::vector<std::shared_ptr<Material>>& list, int i) {
  if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<size_t>(i)].get();
}

// The angle as a player reads it: the shortest text that reads back as the same number.
std::string AngleText(float degrees) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, degrees);
  // to_chars writes no terminating null, so the text is cut at r.ptr: 90 becomes "90" and then the
  // degree sign.
  return std::string(buf, r.ptr) + "\u00B0";
}

}  // namespace

// Shifts a texture coordinate so that uv (size, size) lands on the container's origin. With size
// 0.5, uv (0.75, 0.25) gives (0.25, -0.25, 0).
Vector3 TexturePainter::CanvasPosition(Vector2 uv, float size) {
  return {uv.x - size, uv.y - size, 0};
}

// A negative flip factor mirrors its axis. With flippedX -1, XBrushSize 2 and brushSize 0.5 the x
// scale is -1. The cursor and the placed decals both take this scale, so the preview matches the
// stamp.
Vector3 TexturePainter::BrushScale() const {
  return {flippedX * XBrushSize * brushSize, flippedY * YBrushSize * brushSize, brushSize};
}

// The bounds are exclusive: 88 becomes 90, but 85 stays 85. Nothing snaps near 0 or 360.
float TexturePainter::SnapRotation(float a) {
  if (a > 85 && a < 95) return 90;
  if (a > 175 && a < 185) return 180;
  if (a > 265 && a < 275) return 270;
  return a;
}

// ---- life

void TexturePainter::Start() {
  // The list gets its full length here and PlaceDecal treats that length as its capacity, so
  // nothing can be placed before Start has run. A negative limit gives an empty list.
  DecalsList.assign(static_cast<size_t>(std::max(MAX_BRUSH_COUNT, 0)), Ref<GameObject>());
  mode = Painter_BrushMode::DECAL;
  SetBrushSize(sizeSlider ? sizeSlider->value() : brushSize);
  SetBrushRotation(rotationSlider ? rotationSlider->value() : rotation);
  SetBrushMode(static_cast<int>(Painter_BrushMode::DECAL));
  if (baseMaterial) {
    baseMaterial->SetColor("_Color", Color::white());
    if (decals.size() > 36) baseMaterial->SetMainTexture(decals[36]);
  }
  // The argument is ignored. This starts UpdateMaterials, which replaces the base image set above
  // with the car's own unless the car already shows the canvas.
  SetCarSelected(0);
  if (brushCursor) brushCursor->transform()->SetLocalPosition({0.71f, -5.14f, 0});
  if (MessageText) {
    MessageText->SetText("");
    MessageText->gameObject()->SetActive(false);
  }
}

void TexturePainter::OnEnable() {
  if (canvasCam) canvasCam->SetEnabled(true);
}

// The canvas is redrawn by this camera only while the painter is enabled, which is why
// UpdateMaterials renders it by hand when the camera is off.
void TexturePainter::OnDisable() {
  if (canvasCam) canvasCam->SetEnabled(false);
}

void TexturePainter::Update() {
  Input* input = world().service<Input>();
  // `moving` holds presses back for a while after an arrow button has nudged the cursor, so they
  // do not stamp.
  if (input && input->GetMouseButtonDown(0) && !moving) {
    // A finger lands where the pointer was not a frame ago: look under it now, or a tap on the
    // car right after one on a button would be lost.
    if (!ISenabled) UpdateBrushCursor();
    // A press on the painter's own controls is not a stamp on the car behind them.
    EventSystem* events = EventSystem::current(world());
    bool overUi = events && !events->RaycastAll(input->mousePosition()).empty();
    if (ISenabled && !overUi) DoAction();
  }
  UpdateBrushCursor();
}

// The car comes from carManager, not from the argument; without a manager CarIndex keeps its
// value. Unmerged decals are dropped, since they belong to the car shown before.
void TexturePainter::SetCarSelected(int) {
  if (carManager) CarIndex = carManager->CarSelected;
  StartCoroutine(UpdateMaterials());
  DeleteAll();
}

void TexturePainter::StartDecal() {
  DeleteAll();
  StartCoroutine(UpdateMaterials());
  if (UseBlink) StartCoroutine(BlinkCursor());
}

Routine TexturePainter::UpdateMaterials() {
  Material* car = At(CarMaterial, CarIndex);
  if (baseMaterial) {
    // The car's current body image becomes the canvas base. A car already showing the canvas
    // keeps the base it has: the canvas drawn into itself would smear every frame.
    auto current = car ? car->GetTexture("_MainTex") : nullptr;
    if (current != canvasTexture || !canvasTexture) baseMaterial->SetMainTexture(current);
    // Gives the canvas camera time to draw the new base before the car is switched to the canvas.
    co_await Seconds{0.1f};
  }
  // Looked up again because CarIndex can change during the wait.
  car = At(CarMaterial, CarIndex);
  // Closed, the canvas camera is off: draw the new base once before the car shows it.
  if (canvasCam && !canvasCam->enabled()) RenderCameraNow(world(), *canvasCam);
  if (car) car->SetMainTexture(canvasTexture);
  co_await Seconds{0.3f};
}

// Runs without an end of its own in a 0.7 s cycle: 0.5 s in the full DecalColor, then 0.2 s at
// alpha 0.5. The sprite is fetched anew after each wait, as the cursor may have gone or changed
// meanwhile.
Routine TexturePainter::BlinkCursor() {
  co_await Seconds{0.2f};
  while (true) {
    if (SpriteRenderer* s = cursorSprite()) s->color = DecalColor;
    co_await Seconds{0.5f};
    if (SpriteRenderer* s = cursorSprite())
      s->color = {DecalColor.r, DecalColor.g, DecalColor.b, 0.5f};
    co_await Seconds{0.2f};
  }
}

Routine TexturePainter::MovingBool() {
  co_await Seconds{2.f};
  moving = false;
}

// ---- the brush

SpriteRenderer* TexturePainter::cursorSprite() const {
  return brushCursor ? brushCursor->GetComponent<SpriteRenderer>() : nullptr;
}

void TexturePainter::SetCursorActive(bool on) {
  if (brushCursor) brushCursor->SetActive(on);
}

void TexturePainter::ApplyScaleToCursor() {
  if (brushCursor) brushCursor->transform()->SetLocalScale(BrushScale());
}

// Any number other than PAINT counts as DECAL. The cursor sprite is replaced too, so a picture
// chosen earlier with SetBrushDecal no longer shows on the cursor, although decalsIndex still
// holds it for the next stamp.
void TexturePainter::SetBrushMode(int m) {
  mode = m == static_cast<int>(Painter_BrushMode::PAINT) ? Painter_BrushMode::PAINT
                                                         : Painter_BrushMode::DECAL;
  if (SpriteRenderer* s = cursorSprite())
    s->sprite = mode == Painter_BrushMode::DECAL ? cursorDecal : cursorPaint;
}

void TexturePainter::SetBrushSize(float size) {
  brushSize = size;
  ApplyScaleToCursor();
}

void TexturePainter::SetBrushSizeX(float size) {
  XBrushSize = size;
  ApplyScaleToCursor();
}

void TexturePainter::SetBrushSizeY(float size) {
  YBrushSize = size;
  ApplyScaleToCursor();
}

void TexturePainter::SetBrushRotation(float degrees) {
  // The snapped angle is what gets stored, so the cursor, the label and later decals agree on it.
  rotation = SnapRotation(degrees);
  if (brushCursor) brushCursor->transform()->SetLocalRotation(Quaternion::Euler(0, 0, rotation));
  if (rotationText) rotationText->SetText(AngleText(rotation));
}

void TexturePainter::SetBrushDecal(int index) {
  // The index is kept even when it is out of range; the cursor then keeps its sprite, and
  // PlaceDecal checks the range again before using it.
  decalsIndex = index;
  SpriteRenderer* s = cursorSprite();
  if (s && index >= 0 && index < static_cast<int>(decals.size()))
    s->sprite = decals[static_cast<size_t>(index)];
}

// Rebuilds DecalColor from all four stored channels, so the green, blue and alpha handlers store
// their value and call this with the red unchanged. Decals already placed keep the colour they
// were given.
void TexturePainter::RedDecalMaterial(float v) {
  redDecalColor = v;
  DecalColor = {redDecalColor, greenDecalColor, blueDecalColor, alphaDecalColor};
  if (SpriteRenderer* s = cursorSprite()) s->color = DecalColor;
}
void TexturePainter::GreenDecalMaterial(float v) {
  greenDecalColor = v;
  RedDecalMaterial(redDecalColor);
}
void TexturePainter::BlueDecalMaterial(float v) {
  blueDecalColor = v;
  RedDecalMaterial(redDecalColor);
}
void TexturePainter::AlphaDecalMaterial(float v) {
  alphaDecalColor = v;
  RedDecalMaterial(redDecalColor);
}

void TexturePainter::FlipX() {
  // The mirror is remembered as a sign, so later size changes through BrushScale keep it and new
  // decals get it even when there is no cursor.
  flippedX = -flippedX;
  if (!brushCursor) return;
  Vector3 s = brushCursor->transform()->localScale();
  brushCursor->transform()->SetLocalScale({-(s.x * XBrushSize), s.y * YBrushSize, s.z});
}

void TexturePainter::FlipY() {
  flippedY = -flippedY;
  if (!brushCursor) return;
  Vector3 s = brushCursor->transform()->localScale();
  brushCursor->transform()->SetLocalScale({s.x * XBrushSize, -(s.y * YBrushSize), s.z});
}

// ---- placing and removing decals

GameObject* TexturePainter::PlaceDecal(Vector3 localPosition, bool sortAboveOthers) {
  // Refuses a stamp when the list is full, so brushCounter never indexes past DecalsList.
  if (!brushContainer || brushCounter < 0 || brushCounter >= static_cast<int>(DecalsList.size()))
    return nullptr;
  GameObject* decal = world().Instantiate("DecalEntity", Vector3::zero(), Quaternion::identity());
  if (!decal) return nullptr;  // the World has logged the missing template
  Transform* t = decal->transform();
  t->SetParent(brushContainer->transform(), false);
  t->SetLocalRotation(Quaternion::Euler(0, 0, rotation));
  if (auto* s = decal->GetComponent<SpriteRenderer>()) {
    if (decalsIndex >= 0 && decalsIndex < static_cast<int>(decals.size()))
      s->sprite = decals[static_cast<size_t>(decalsIndex)];
    s->color = DecalColor;
    // Stamped decals stack in the order they were placed, with the cursor kept above them: the
    // fourth decal gets order 3 and the cursor 4. Otherwise the decal keeps the order its template
    // has.
    if (sortAboveOthers) {
      s->sortingOrder = brushCounter;
      if (SpriteRenderer* c = cursorSprite()) c->sortingOrder = brushCounter + 1;
    }
  }
  decal->layer = brushContainer->layer;
  DecalsList[static_cast<size_t>(brushCounter)] = decal;
  // Set after the parenting, so the position counts from the container and not from the world
  // origin.
  t->SetLocalPosition(localPosition);
  t->SetLocalScale(BrushScale());
  ++brushCounter;
  return decal;
}

void TexturePainter::CheckLimit() {
  // `saving` also keeps a second merge from starting while one is under way.
  if (brushCounter < MAX_BRUSH_COUNT || saving) return;
  SetCursorActive(false);
  saving = true;
  // Saved livery numbers start at 99, so a stored 101 is written to slot 2.
  StartCoroutine(SaveTexture(StoredLiveryNumber() - 99));
}

void TexturePainter::DoAction() {
  if (saving) return;
  Vector3 position;
  // The hit is tested again for this press and gives the position itself; a miss places nothing.
  if (HitTestUVPosition(position)) PlaceDecal(position, true);
  CheckLimit();
}

void TexturePainter::ApplyDecals() {
  // While a merge is under way the canvas is being read: nothing is placed (the list is full).
  if (saving || !brushCursor || !brushContainer) return;
  // The cursor's world position is turned into the container's space, which PlaceDecal expects.
  // The decal goes where the cursor stands, wherever the pointer is, so a cursor moved by arrows
  // or zones can be stamped from a button.
  Vector3 local =
      brushContainer->transform()->InverseTransformPoint(brushCursor->transform()->position());
  PlaceDecal(local, false);
  CheckLimit();
}

// Takes off the newest decal and frees its entry, so the next stamp reuses both the index and its
// sorting order. The counter steps back even if the object is already gone.
void TexturePainter::Undo() {
  if (brushCounter <= 0) return;
  size_t last = static_cast<size_t>(brushCounter - 1);
  if (last < DecalsList.size()) {
    if (GameObject* go = DecalsList[last].get()) world().Destroy(go);
    DecalsList[last] = nullptr;
  }
  --brushCounter;
}

// Clears by the container's children and not by DecalsList, so anything else parented there goes
// too. Counting up by index relies on Destroy leaving the child list unchanged until the loop
// ends.
void TexturePainter::DeleteAll() {
  brushCounter = 0;
  if (!brushContainer) return;
  Transform* c = brushContainer->transform();
  for (int i = 0; i < c->childCount(); ++i) world().Destroy(c->GetChild(i)->gameObject());
}

// ---- the cursor

void TexturePainter::UpdateBrushCursor() {
  Vector3 position;
  // On a miss or during a merge the cursor stays where it was and only ISenabled drops, which
  // stops Update from stamping.
  if (HitTestUVPosition(position) && !saving) {
    SetCursorActive(true);
    if (brushCursor && brushContainer)
      brushCursor->transform()->SetPosition(brushContainer->transform()->position() + position);
    ISenabled = true;
  } else {
    ISenabled = false;
  }
}

// Zone names must match exactly; an unknown one changes nothing. The chosen zone also decides
// which way MoveCursor's arrows go.
void TexturePainter::BrushZone(const std::string& zone) {
  struct Entry {
    const char* name;
    const Vector3* at;
    ActualZone zone;
  };
  const Entry entries[] = {{"Right", &RightZone, ActualZone::right},
                           {"Left", &LeftZone, ActualZone::left},
                           {"Hood", &HoodZone, ActualZone::top},
                           {"Front", &FrontZone, ActualZone::front},
                           {"Back", &BackZone, ActualZone::back}};
  for (const Entry& e : entries)
    if (zone == e.name) {
      if (brushCursor) brushCursor->transform()->SetLocalPosition(*e.at);
      _zone = e.zone;
      return;
    }
}

// `right` and `up` are the arrow's direction as the zone's table reads it.
void TexturePainter::MoveCursor(float right, float up) {
  int z = static_cast<int>(_zone);
  if (z < 0 || z > 4) return;
  moving = true;
  SetCursorActive(true);
  if (brushCursor) {
    Vector3 p = brushCursor->transform()->localPosition();
    // Left and top take the arrow as it is, right turns it by 180 degrees, and back and front by a
    // quarter turn in opposite senses. A right step of 0.1 thus adds 0.1 to x in left, takes 0.1
    // from x in right, adds 0.1 to y in back and takes 0.1 from y in front.
    switch (_zone) {
      case ActualZone::right:
        p.x -= right;
        p.y -= up;
        break;
      case ActualZone::left:
      case ActualZone::top:
        p.x += right;
        p.y += up;
        break;
      case ActualZone::back:
        p.y += right;
        p.x -= up;
        break;
      case ActualZone::front:
        p.y -= right;
        p.x += up;
        break;
    }
    brushCursor->transform()->SetLocalPosition(p);
  }
  // MovingBool lets presses stamp again after two seconds.
  StartCoroutine(MovingBool());
}

void TexturePainter::MoveBrushRight(float step) {
  MoveCursor(step, 0);
}
void TexturePainter::MoveBrushLeft(float step) {
  MoveCursor(-step, 0);
}
void TexturePainter::MoveBrushUp(float step) {
  MoveCursor(0, step);
}
void TexturePainter::MoveBrushDown(float step) {
  MoveCursor(0, -step);
}

// ---- the slot choosers

void TexturePainter::OpenSaveSlots(bool on) {
  if (on && LoadSlotUItoggle) LoadSlotUItoggle->SetIsOn(false);
}

void TexturePainter::OpenLoadSlots(bool on) {
  if (on && SaveSlotUItoggle) SaveSlotUItoggle->SetIsOn(false);
}

// The paint shop's car takes precedence over CarIndex, here and in StoreLiveryNumber, so both use
// the same key. A car with nothing stored counts as livery 0.
int TexturePainter::StoredLiveryNumber() const {
  int car = carColorManager ? carColorManager->CarSelected : CarIndex;
  return Prefs(world()).GetInt(keys::CarKey(car, keys::Livery), 0);
}

void TexturePainter::StoreLiveryNumber(int number) {
  int car = carColorManager ? carColorManager->CarSelected : CarIndex;
  // The shop's working value changes together with the stored one, so the two do not disagree
  // about the car's livery.
  if (carColorManager) carColorManager->SelectedLivery = number;
  Prefs(world()).SetInt(keys::CarKey(car, keys::Livery), number);
}

}  // namespace carcity
