#pragma once
// The livery painter: the player stamps decal sprites onto the garage car's body by tapping the
// car, or by steering a cursor with arrow buttons and pressing apply. An orthographic canvas
// camera looks at a square showing the car's current body image with the placed decals in front
// of it and renders into `canvasTexture`, which the car's body material shows while painting.
// A tap's ray hits the car's mesh collider; its texture coordinate says where on the square the
// decal goes. Decals stay separate sprites until a merge reads the canvas back into one image,
// which is written to the car's livery file (see livery_files.h), by the player's save or by
// itself once MAX_BRUSH_COUNT decals are on the canvas.
#include <memory>
#include <string>
#include <vector>

#include "garage/selector_link.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/color.h"
#include "platform/math/vector.h"

namespace carcity {

class Camera;
class CarSelector;
class ChangeColor;
class Material;
class Slider;
class SpriteRenderer;
class Text;
class Toggle;
class Texture2D;

enum class Painter_BrushMode { PAINT = 0, DECAL = 1 };

class TexturePainter : public Component, public SelectorLink {
  CARCITY_COMPONENT(TexturePainter)
 public:
  enum class ActualZone { right = 0, left = 1, top = 2, back = 3, front = 4 };

  // Scene references.
  Ref<GameObject> brushCursor;     // carries a SpriteRenderer; the canvas camera sees it
  Ref<GameObject> brushContainer;  // parent of the placed decals; the square is centred on it
  Ref<Camera> sceneCamera;         // the player's view of the car: taps are cast from it
  Ref<Camera> canvasCam;           // orthographic, renders the square into canvasTexture
  std::shared_ptr<Texture2D> cursorPaint, cursorDecal;
  std::shared_ptr<Texture2D> canvasTexture;
  std::shared_ptr<Material> baseMaterial;          // the square behind the decals
  std::vector<std::shared_ptr<Texture2D>> decals;  // the catalogue; entry 36 is the start base
  Ref<Slider> sizeSlider, rotationSlider;
  Ref<Text> rotationText;
  Ref<Text> MessageText;  // optional
  Ref<GameObject> SaveSlotUIpanel, LoadSlotUIpanel;
  Ref<Toggle> SaveSlotUItoggle, LoadSlotUItoggle;
  Ref<CarSelector> carManager;
  Ref<ChangeColor> carColorManager;
  std::vector<std::shared_ptr<Material>> CarMaterial;  // body material by car number
  Vector3 HoodZone, LeftZone, RightZone, FrontZone, BackZone;

  // Working state.
  float rotation = 0;
  int decalsIndex = 0;
  float flippedX = 1, flippedY = 1;
  Color DecalColor{1, 1, 1, 1};
  float redDecalColor = 1, greenDecalColor = 1, blueDecalColor = 1, alphaDecalColor = 1;
  std::vector<Ref<GameObject>> DecalsList;
  bool UseBlink = true;
  bool moving = false;     // an arrow button was used within the last 2 s
  bool ISenabled = false;  // the last cursor update found the car under the pointer
  int CarIndex = 0;
  ActualZone _zone = ActualZone::left;
  int brushCounter = 0;  // unmerged decals; the next free index of DecalsList
  int MAX_BRUSH_COUNT = 1000;
  Painter_BrushMode mode = Painter_BrushMode::DECAL;
  float brushSize = 1, XBrushSize = 1, YBrushSize = 1;
  bool saving = false;  // a merge is under way: taps place nothing

  void Start() override;
  void Update() override;
  // The canvas camera draws every frame only while the painter is open; closed, the canvas is
  // drawn once whenever it changes (UpdateMaterials).
  void OnEnable() override;
  void OnDisable() override;
  void OnSelectorCar(int car) override { SetCarSelected(car); }

  void SetCarSelected(int ignored);
  void StartDecal();
  void SetBrushMode(int mode);
  void SetBrushSize(float size);
  void SetBrushSizeX(float size);
  void SetBrushSizeY(float size);
  void SetBrushRotation(float degrees);
  void SetBrushDecal(int index);
  void RedDecalMaterial(float v);
  void GreenDecalMaterial(float v);
  void BlueDecalMaterial(float v);
  void AlphaDecalMaterial(float v);
  void FlipX();
  void FlipY();
  void Undo();
  void DeleteAll();
  void BrushZone(const std::string& zone);
  void MoveBrushRight(float step);
  void MoveBrushLeft(float step);
  void MoveBrushUp(float step);
  void MoveBrushDown(float step);
  void ApplyDecals();
  // The pointer's ray against the physics scene: on a mesh collider with a mesh, the canvas
  // position of the hit's texture coordinate.
  bool HitTestUVPosition(Vector3& position);
  void UpdateBrushCursor();
  void DoAction();

  // Livery files.
  void SaveLivery(int slot);
  void LoadLivery(int slot);
  void back();
  void ShowCursor();
  void OpenSaveSlots(bool on);
  void OpenLoadSlots(bool on);

  Routine UpdateMaterials();
  Routine BlinkCursor();
  Routine MovingBool();
  Routine SaveTexture(int slot);
  Routine SaveTextureToFile(std::shared_ptr<Texture2D> image, int slot);
  Routine SavedTextAnimation(std::string text, float seconds);

  // Where texture coordinate `uv` lies on the canvas square of a camera of orthographic size
  // `size`: (u - size, v - size, 0). Nothing is clamped.
  static Vector3 CanvasPosition(Vector2 uv, float size);
  // The brush scale rule: (flippedX * XBrushSize * brushSize, flippedY * YBrushSize * brushSize,
  // brushSize).
  Vector3 BrushScale() const;
  // The angle the rotation slider snaps to (85..95 to 90, 175..185 to 180, 265..275 to 270).
  static float SnapRotation(float degrees);

 private:
  // Texture coordinate under the pointer on a mesh collider; false for a miss.
  bool PointerTextureCoord(Vector2& uv);
  // A decal from the "DecalEntity" template with the brush's look, under brushContainer and
  // listed at brushCounter; null when the template is missing.
  GameObject* PlaceDecal(Vector3 localPosition, bool sortAboveOthers);
  // After a placement: at the limit the cursor hides and the merge starts.
  void CheckLimit();
  SpriteRenderer* cursorSprite() const;
  void SetCursorActive(bool on);
  void ApplyScaleToCursor();
  void MoveCursor(float dx, float dy);
  int StoredLiveryNumber() const;
  void StoreLiveryNumber(int number);
};

}  // namespace carcity
