/*
 * Sets up a TexturePainter with a paintable quad, an off-side canvas and scripted input, so a test
 * can paint by tapping at texture coordinates. A tap moves from texture coordinate to world point
 * to screen pixel; the painter then finds the hit on the quad and places a decal in the canvas
 * rig, which the canvas camera draws into a small render texture. Scene and canvas are separated
 * by layer and share one world. The constructor already runs two frames, so files and preferences
 * that matter at start-up must exist before the rig is built.
 */
#pragma once
// A headless livery painter on a flat "car": a 2 x 2 quad with a mesh collider at z = 0 whose
// texture coordinates run (0, 0) at its bottom-left to (1, 1) at its top-right, seen by a scene
// camera at z = -5 on a 200 x 200 screen; the canvas rig (orthographic camera of size 0.5 over the
// base square, decal container, cursor) and the "DecalEntity" template, as the garage builds them.
#include <filesystem>
#include <memory>
#include <string>

#include "paint/livery_files.h"
#include "paint/texture_painter.h"
#include "platform/core/prefab.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/physics/collider.h"
#include "platform/render/headless_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/render_texture.h"
#include "platform/render/scene_render.h"
#include "platform/render/sprite_renderer.h"
#include "platform/store/memory_settings_store.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "profile/prefs.h"

namespace carcity::testing {

struct PainterRig {
  static constexpr float kDt = 1.f / 60.f;
  // Small enough to render quickly, and a quarter or half of it is still a whole pixel: 16 and 32.
  static constexpr int kCanvas = 64;

  std::shared_ptr<SettingsStore> store;
  std::filesystem::path data;
  std::unique_ptr<World> world = std::make_unique<World>();
  std::unique_ptr<Font> font;
  ScriptedInputSource* input = nullptr;
  Camera* sceneCam = nullptr;
  TexturePainter* p = nullptr;
  std::shared_ptr<Material> carBody = std::make_shared<Material>("Standard");
  // Solid blue against the white decal, so a pixel tells whether it shows the car's own image or a
  // stamp.
  std::shared_ptr<Texture2D> carImage = std::make_shared<Texture2D>(8, 8, Color32{0, 0, 255, 255});
  std::shared_ptr<Texture2D> decal = std::make_shared<Texture2D>(4, 4, Color32{255, 255, 255, 255});
  Text* message = nullptr;

  PainterRig(std::filesystem::path dataFolder, std::shared_ptr<SettingsStore> shared = nullptr,
             int car = 0)
      : store(shared ? shared : std::make_shared<MemorySettingsStore>()), data(dataFolder) {
    World& w = *world;
    w.log().SetEcho(false);
    w.dataFolder = data.string();
    w.SetService<SettingsStore>(store);
    auto screen = w.SetService(std::make_shared<Screen>());
    // The same 200 x 200 is used by the renderer below and by PixelOf(); if they differ, taps land
    // in the wrong place.
    screen->width = 200;
    screen->height = 200;
    auto source = std::make_unique<ScriptedInputSource>();
    // The plain pointer is taken before ownership moves to the world, so tests can go on feeding
    // input.
    input = source.get();
    InstallInput(w, std::move(source));
    font = std::make_unique<Font>(w.log());
    InstallRenderer(w, std::make_shared<HeadlessRenderer>(w.log(), *font, 200, 200))
        ->drawEveryFrame = false;

    w.BeginBatch();
    GameObject* cam = w.CreateGameObject("SceneCamera");
    cam->transform()->SetPosition({0, 0, -5});
    sceneCam = cam->AddComponent<Camera>();
    // Layer 0 only, which keeps the canvas rig on layer 13 out of the scene view.
    sceneCam->cullingMask = 1u;

    GameObject* target = w.CreateGameObject("Car");
    // One mesh serves for both drawing and collision, so the texture coordinate of a hit is the
    // one seen at that pixel.
    auto mesh = std::make_shared<Mesh>(meshes::Quad(2, 2));
    target->AddComponent<MeshFilter>()->mesh = mesh;
    target->AddComponent<MeshRenderer>()->material = carBody;
    target->AddComponent<MeshCollider>()->sharedMesh = mesh;
    carBody->SetMainTexture(carImage);

    GameObject* holder = w.CreateGameObject("Painter");
    p = holder->AddComponent<TexturePainter>();
    p->sceneCamera = sceneCam;
    p->CarMaterial.push_back(carBody);
    // All entries are the same decal, so the chosen index makes no difference to the picture.
    for (int i = 0; i < 37; ++i) p->decals.push_back(decal);
    p->CarIndex = car;
    // Pads the front of the list with nulls so that carBody lands at index car: for car 3 the list
    // is null, null, null, carBody.
    for (int i = 0; i < car; ++i) p->CarMaterial.insert(p->CarMaterial.begin(), nullptr);

    const int layer = 13;
    GameObject* rig = w.CreateGameObject("Canvas");
    // Moved 50 units down, well away from the car.
    rig->transform()->SetPosition({0, -50, 0});
    rig->layer = layer;
    p->canvasTexture = MakeRenderTexture(kCanvas, kCanvas, "Canvas");
    GameObject* cc = w.CreateGameObject("CanvasCam", rig->transform());
    cc->transform()->SetLocalPosition({0, 0, -1});
    auto* canvasCam = cc->AddComponent<Camera>();
    canvasCam->orthographic = true;
    // Half the visible height, so the camera sees one unit, exactly the 1 x 1 base. A texture
    // coordinate minus 0.5 is thus a position in the rig.
    canvasCam->orthographicSize = 0.5f;
    canvasCam->nearClipPlane = 0.1f;
    // From z = -1 the decals at z = 0 are 1 unit away and the base at 0.5 is 1.5 away, both within
    // 0.1 to 3 and with the decals in front.
    canvasCam->farClipPlane = 3;
    canvasCam->backgroundColor = {0, 0, 0, 0};
    canvasCam->cullingMask = 1u << layer;
    canvasCam->targetTexture = p->canvasTexture;
    p->canvasCam = canvasCam;
    p->baseMaterial = std::make_shared<Material>("Unlit");
    GameObject* base = w.CreateGameObject("Base", rig->transform());
    base->layer = layer;
    base->transform()->SetLocalPosition({0, 0, 0.5f});
    base->AddComponent<MeshFilter>()->mesh = std::make_shared<Mesh>(meshes::Quad(1, 1));
    base->AddComponent<MeshRenderer>()->material = p->baseMaterial;
    GameObject* container = w.CreateGameObject("Decals", rig->transform());
    container->layer = layer;
    p->brushContainer = container;
    GameObject* cursor = w.CreateGameObject("Cursor", rig->transform());
    cursor->layer = layer;
    cursor->AddComponent<SpriteRenderer>();
    p->brushCursor = cursor;
    // The layer is captured by value because this function is called long after the constructor
    // has returned.
    w.resources().AddPrefab("DecalEntity", Prefab{"DecalEntity", [layer](World& ww) {
                                                    GameObject* go =
                                                        ww.CreateGameObject("DecalEntity");
                                                    go->layer = layer;
                                                    go->AddComponent<SpriteRenderer>();
                                                    return go;
                                                  }});
    message = w.CreateGameObject("Message")->AddComponent<Text>();
    p->MessageText = message;
    w.EndBatch();
    // Lets the components start before the test touches them.
    Frames(2);
  }

  void Frame() { world->Frame(kDt); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Rounds to the nearest whole frame: 1.2 s becomes 72 frames.
  void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
  // The screen pixel showing texture coordinate `uv` of the quad.
  Vector2 PixelOf(Vector2 uv) const {
    // Maps 0..1 to the quad's -1..1: a u of 0.25 becomes x = -0.5.
    Vector3 s = sceneCam->WorldToScreenPoint({uv.x * 2 - 1, uv.y * 2 - 1, 0}, 200, 200);
    return {s.x, s.y};
  }
  // A player's tap: the pointer goes there, presses for a frame and lets go.
  void TapAt(Vector2 pixel) {
    input->MouseMove(pixel);
    input->MouseDown(0);
    // Press and release fall in different frames, so the painter sees the button go down and then
    // up. A tap therefore takes two frames.
    Frame();
    input->MouseUp(0);
    Frame();
  }
  void TapUv(Vector2 uv) { TapAt(PixelOf(uv)); }
  // Counts the objects really in the container, as a check on the painter's own brushCounter.
  int Decals() const { return p->brushContainer->transform()->childCount(); }
  std::filesystem::path File(int car, int slot) const { return LiveryFile(data, car, slot); }
  SettingsStore& prefs() { return *store; }
};

}  // namespace carcity::testing
