/*
 * Builds the showroom's camera rig, view buttons, lighting moods, music, rain, options panel and
 * clock. The helpers create objects, fill in component fields and bind buttons to methods by name,
 * while the behaviour runs later in those components. The order matters because results are passed
 * on: the camera step returns the glide that the view buttons need, and the lighting step returns
 * the component that the mood buttons call. The camera, lights and floor are looked up by tag or
 * name, so the stage has to exist first; what is not found is skipped.
 */
#include "content/presentation_panels.h"

#include <cmath>
#include <string>

#include "content/music_assets.h"
#include "content/paint_assets.h"
#include "content/panel_controls.h"
#include "garage/car_selector.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_synth.h"
#include "platform/core/tags_layers.h"
#include "platform/render/bloom_effect.h"
#include "platform/render/particle_system.h"
#include "platform/render/quality_levels.h"
#include "platform/render/scene_render.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "presentation/garage_camera.h"
#include "presentation/light_optimization.h"
#include "presentation/music_player.h"
#include "presentation/options.h"
#include "presentation/rain_splashes.h"
#include "presentation/showroom_motion.h"
#include "presentation/view_framing.h"
#include "presentation/weather.h"
#include "presentation/wet_floor.h"
#include "profile/prefs.h"
#include "profile/settings_keys.h"

namespace carcity {

namespace {

using ui::Anchor;
using ui::Place;

const Color kPanelColor{0.06f, 0.07f, 0.09f, 1.f};  // opaque: nothing behind shows through
const Color kTitleColor{1, 0.85f, 0.3f, 1};

// ---- the garage's numbers

// Where the orbit starts when the scene has no camera placed yet.
constexpr float kOrbitYaw = -141.6f, kOrbitPitch = 11.5f, kOrbitDistance = 7.55f;
constexpr float kPivotHeight = 0.54f;  // above the stand
// Pivot presets on the stand: the front-left wheel and the rear.
const Vector3 kWheelView{-0.85f, 0.32f, 1.3f}, kRearView{0, 0.45f, -2.1f};
constexpr float kTurntableDegreesPerFrame = 0.1f;
constexpr float kRainPeriod = 20.f;

// The position is local to the parent. With a null parent the object is a root and the same
// numbers are world coordinates.
GameObject* Child(World& world, const std::string& name, Transform* parent, Vector3 at) {
  GameObject* go = world.CreateGameObject(name, parent);
  go->transform()->SetLocalPosition(at);
  return go;
}

// The orbit camera, its pivot on the stand, the view presets and bloom.
MoveCameraPivot* BuildCamera(World& world, GarageParts& parts) {
  GameObject* cam = world.FindWithTag(tags::MainCamera);
  // The stand is taken to be the parent of the first car's root. It is null when there are no
  // cars, when the first has no root, or when that root has no parent.
  Transform* stand = !parts.cars.empty() && parts.cars[0].root
                         ? parts.cars[0].root->transform()->parent()
                         : nullptr;
  GameObject* pivot = Child(world, "CameraPivot", stand, {0, kPivotHeight, 0});
  if (!stand) pivot->transform()->SetLocalPosition({0, 0.6f, 0});
  // The orbit starts where the stage put the camera, and the pivot is turned to match, so the
  // first steps do not move the view.
  float yaw = kOrbitYaw, pitch = kOrbitPitch, distance = kOrbitDistance;
  if (cam) {
    // The vector runs from the camera to the pivot, so its angles are those of the view direction.
    // With the camera 1 above and 5 behind the pivot it is (0, -1, 5): distance about 5.1, yaw 0,
    // pitch about 11.3 degrees, positive for looking down.
    Vector3 to = pivot->transform()->position() - cam->transform()->position();
    float d = to.magnitude();
    // A camera almost on top of the pivot gives no usable direction and would lead to a division
    // by nearly zero, so the fallback angles stay.
    if (d > 0.1f) {
      distance = d;
      yaw = std::atan2(to.x, to.z) * Mathf::Rad2Deg;
      // Rounding can push the ratio slightly past 1, where asin returns NaN; the clamp prevents
      // that.
      pitch = std::asin(Mathf::Clamp(-to.y / d, -1.f, 1.f)) * Mathf::Rad2Deg;
    }
  }
  pivot->transform()->SetRotation(Quaternion::Euler(pitch, yaw, 0));
  // Without a camera only the pivot is made. The null result also makes BuildViewButtons leave at
  // once, and the turntable is not added either.
  if (!cam) return nullptr;

  auto* orbit = cam->AddComponent<ModelViewControls>();
  orbit->targetObject = pivot;
  orbit->camObject = cam;
  // The orbit gets the same yaw, pitch and distance that were worked out for the pivot; different
  // values here would make the view jump when the orbit takes over.
  orbit->xDeg = yaw;
  orbit->yDeg = pitch;
  // The fallback pitch of 11.5 and distance of 7.55 lie within these limits. A pose measured from
  // the scene camera is passed on without clamping.
  orbit->yMinLimit = 2;
  orbit->yMaxLimit = 60;
  orbit->desiredDistance = distance;
  orbit->minDistance = 4;
  orbit->maxDistance = 10;
  orbit->sensitivity = 12;
  auto* look = cam->AddComponent<LookTarget>();
  look->Target = pivot->transform();
  look->SmoothTime = 6;
  auto* glide = cam->AddComponent<MoveCameraPivot>();
  glide->CameraPivot = pivot->transform();
  glide->Positions = {kWheelView, kRearView};
  glide->Smooth = 2.5f;

  auto* bloom = cam->AddComponent<BloomEffect>();
  auto* load = cam->AddComponent<CameraLoadOptions>();
  load->Bloom = bloom;

  // The turntable goes on the stand, which is the parent of both the first car and the pivot, so
  // the two turn together. It has to be added before BuildViewButtons, which fetches it from the
  // stand.
  if (stand)
    stand->gameObject()->AddComponent<CarContainerAnimation>()->RotationIntensity =
        kTurntableDegreesPerFrame;
  return glide;
}

// Wheel, Rear and Centre: the framing works out the near wheel, the tail and the whole car from
// wherever the orbit is, and glides the pivot through the presets.
void BuildViewButtons(World& world, GarageParts& parts, MoveCameraPivot* glide) {
  if (!glide) return;
  auto* framing = glide->gameObject()->AddComponent<ViewFraming>();
  framing->glide = glide;
  framing->orbit = glide->gameObject()->GetComponent<ModelViewControls>();
  // The stand is found again as the pivot's parent. A pivot without a parent leaves the framing
  // with no turntable.
  Transform* stand = glide->CameraPivot ? glide->CameraPivot->parent() : nullptr;
  if (stand) framing->turntable = stand->gameObject()->GetComponent<CarContainerAnimation>();
  for (size_t i = 0; i < parts.cars.size(); ++i) {
    ViewFraming::FramedCar car;
    car.root = parts.cars[i].root;
    // The slot number is kept from the source array, so a missing wheel leaves its own slot unset
    // and does not shift the others.
    for (size_t w = 0; w < 4; ++w)
      if (GameObject* wheel = parts.cars[i].wheels[w]) car.wheels[w] = wheel->transform();
    // There may be fewer data entries than cars. A car without one keeps the default sizes of
    // FramedCar.
    if (i < parts.data.size()) {
      const CarStyle& style = parts.data[i].style;
      car.length = style.length;
      car.width = style.width;
      // The full height is stacked from the ground up: the gap under the body, the body, then the
      // cabin.
      car.height = style.clearance + style.bodyHeight + style.cabinHeight;
    }
    // A car is added even when its root, wheels or sizes are missing, so an index means the same
    // car here and in parts.cars.
    framing->cars.push_back(car);
  }
  struct View {
    const char* name;
    const char* label;
    const char* method;
  };
  const View views[] = {{"ViewWheelButton", "Wheel", "FrameWheel"},
                        {"ViewRearButton", "Rear", "FrameRear"},
                        {"ViewCentreButton", "Centre", "FrameCentre"}};
  // A row at the lower left, above the car's figures: clear of the car on the stand and of
  // the shop panels, which open in the middle and at the right.
  float x = 125;
  // The buttons are centred at 125, 330 and 535. Steps of 205 with a width of 190 leave 15 between
  // neighbours.
  for (const View& v : views) {
    Button* b = ui::MakeButton(world, parts.canvas, v.name,
                               {Anchor::BottomLeft, {x, 326}, {190, 56}}, v.label);
    ui::Bind(b, framing, v.method);
    x += 205;
  }
}

// Two lighting moods: the stage's own lights, and a night set with coloured lamps.
ChangeEnvironment* BuildEnvironments(World& world) {
  GameObject* root = world.CreateGameObject("Environments");
  auto* change = root->AddComponent<ChangeEnvironment>();
  GameObject* studio = world.CreateGameObject("EnvironmentStudio", root->transform());
  // The stage's own lights move under one parent, so a single SetActive on it covers them all. A
  // light that is not found by name is skipped.
  for (const char* name : {"Directional Light", "Fill Light"})
    if (GameObject* light = world.Find(name)) light->transform()->SetParent(studio->transform());
  if (GameObject* fill = world.Find("Fill Light"))
    fill->AddComponent<KVR_LightOptimization>()->LodDistance = 12;

  GameObject* night = world.CreateGameObject("EnvironmentNight", root->transform());
  GameObject* moon = world.CreateGameObject("MoonLight", night->transform());
  auto* ml = moon->AddComponent<Light>();
  ml->intensity = 0.35f;
  ml->color = {0.55f, 0.62f, 1, 1};
  ml->shadows = true;
  moon->transform()->SetRotation(Quaternion::Euler(60, 40, 0));
  struct Lamp {
    const char* name;
    Vector3 at;
    Color color;
  };
  // The lamps stand at opposite corners, mirrored through the centre at the same height, so the
  // two colours reach the car from different sides.
  for (const Lamp& l : {Lamp{"NightLampMagenta", {-3.2f, 2.2f, 2.4f}, {1, 0.2f, 0.8f, 1}},
                        Lamp{"NightLampCyan", {3.2f, 2.2f, -2.4f}, {0.2f, 0.9f, 1, 1}}}) {
    GameObject* lamp = Child(world, l.name, night->transform(), l.at);
    auto* light = lamp->AddComponent<Light>();
    light->type = LightType::Point;
    light->intensity = 2.2f;
    light->range = 9;
    light->color = l.color;
    // The distance equals the light's range of 9 set above; keep the two in mind together when
    // changing either.
    lamp->AddComponent<KVR_LightOptimization>()->LodDistance = 9;
  }
  // Night starts switched off, otherwise its lamps would shine together with the studio lights
  // from the beginning.
  night->SetActive(false);
  // The order is a contract: 0 is the studio and 1 the night, the numbers bound to the mood
  // buttons in BuildOptions. The Reflection entries below follow the same order.
  change->environment = {studio, night};
  change->Reflection = {
      EnvironmentReflection{{0.35f, 0.37f, 0.42f, 1}, {0.11f, 0.12f, 0.15f, 1}, 1.f},
      EnvironmentReflection{{0.1f, 0.1f, 0.18f, 1}, {0.02f, 0.02f, 0.05f, 1}, 0.3f}};
  return change;
}

// The music player with both playlists (rendered once per World) and the garage's own playlist.
void BuildMusic(World& world) {
  using Playlist = std::vector<std::shared_ptr<AudioClip>>;
  // Looks the playlist up by path and calls `make` only on a miss, storing the result for later
  // garage builds in the same world. The caller gets a copy of the vector, but the clips inside
  // are shared pointers, so no audio is duplicated.
  auto list = [&](const std::string& path, Playlist (*make)()) {
    auto cached = world.resources().Load<Playlist>(path);
    if (!cached) {
      cached = std::make_shared<Playlist>(make());
      world.resources().Add<Playlist>(path, cached);
    }
    return *cached;
  };
  GameObject* go = world.CreateGameObject("MusicPlayer");
  auto* source = go->AddComponent<AudioSource>();
  source->playOnAwake = false;
  auto* player = go->AddComponent<MusicPlayer>();
  player->TuningMusic = list("music/Tuning", music_assets::TuningPlaylist);
  player->RaceMusic = list("music/Race", music_assets::RacePlaylist);
  player->SectionName = kTuningSection;
  world.CreateGameObject("MusicSection")->AddComponent<MusicPlayerChangeSection>()->Section =
      kTuningSection;
}

void BuildWeather(World& world) {
  GameObject* go = world.CreateGameObject("Weather");
  go->transform()->SetRotation(Quaternion::Euler(90, 0, 0));  // the drops fly along +Z: down
  auto* rain = go->AddComponent<ParticleSystem>();
  rain->shape = ParticleSystem::Shape::Box;
  // The box is given in the turned object's own axes: the two sides of 18 lie level, and the 0.5
  // is its vertical thickness.
  rain->boxSize = {18, 18, 0.5f};
  rain->coneAngle = 4;
  rain->startSpeed = 14;
  // At speed 14 a drop covers about 10.5 in its 0.75 of life, more than the height of 7 in the
  // weather offset below. Shortening either could make drops vanish in mid-air.
  rain->startLifetime = 0.75f;
  rain->randomness = 0.15f;
  rain->startSize = 0.025f;
  rain->startColor = {0.75f, 0.8f, 0.95f, 0.55f};
  rain->renderMode = ParticleSystem::RenderMode::Stretched;
  rain->velocityScale = 0.035f;
  rain->fadeOut = 0.15f;
  // With a life of about 0.75 this cap allows a steady flow of roughly 800 drops per second; a
  // higher rate would run into it.
  rain->maxParticles = 600;
  // Nothing falls until the rate is raised. The splashes below start at zero in the same way.
  rain->rateOverTime = 0;
  rain->seed = 17;
  auto mat = std::make_shared<Material>("Sprite");
  mat->name = "RainMaterial";
  mat->SetMainTexture(paint_assets::RainStreak());
  mat->cull = CullMode::Off;
  rain->material = mat;
  auto* sound = go->AddComponent<AudioSource>();
  sound->playOnAwake = false;
  // The loop is generated only when this world has no clip under that path yet, as with the
  // playlists.
  auto rainClip = world.resources().Load<AudioClip>("sounds/Rain");
  if (!rainClip) {
    rainClip = music_assets::RainLoop();
    world.resources().Add<AudioClip>("sounds/Rain", rainClip);
  }
  sound->clip = rainClip;
  sound->volume = 0.6f;
  auto* weather = go->AddComponent<Weather>();
  weather->offset = {0, 7, 3};
  weather->particles = rain;
  weather->source = sound;
  weather->FadeTime = kRainPeriod;
  // Splashes where the drops land: on the floor round the stand, not following the camera.
  GameObject* splashObject = world.CreateGameObject("RainSplashes");
  splashObject->transform()->SetPosition({0, 0.02f, 0});
  splashObject->transform()->SetRotation(Quaternion::Euler(-90, 0, 0));  // emits upwards
  auto* splash = splashObject->AddComponent<ParticleSystem>();
  splash->shape = ParticleSystem::Shape::Box;
  // A flat sheet with no thickness, so every splash starts at the same height, just above zero.
  splash->boxSize = {14, 14, 0};
  splash->coneAngle = 25;
  splash->startSpeed = 0.6f;
  splash->startLifetime = 0.28f;
  splash->randomness = 0.3f;
  splash->startSize = 0.05f;
  splash->endSize = 5;
  splash->gravityModifier = 0.2f;
  splash->startColor = {0.8f, 0.85f, 1, 0.5f};
  splash->fadeOut = 0.7f;
  splash->maxParticles = 200;
  splash->rateOverTime = 0;
  splash->seed = 29;
  auto splashMat = std::make_shared<Material>("Sprite");
  splashMat->name = "RainSplashMaterial";
  splashMat->SetMainTexture(paint_assets::SplashRing());
  splashMat->cull = CullMode::Off;
  splash->material = splashMat;
  auto* splashes = splashObject->AddComponent<RainSplashes>();
  // The splashes and the wet floor both point at the one Weather component, which must therefore
  // be created before them.
  splashes->weather = weather;
  splashes->splashes = splash;
  // The floor is optional: without the object, or without a renderer on it, the rain still works
  // and only the wet look is left out.
  if (GameObject* floor = world.Find("Floor"))
    if (auto* mr = floor->GetComponent<MeshRenderer>()) {
      auto* wet = floor->AddComponent<WetFloor>();
      wet->weather = weather;
      wet->floor = mr->material;
    }
}

// Captions share one column, 240 wide around -290, so a caller chooses only the row.
void Caption(World& world, Transform* parent, const std::string& name, const std::string& text,
             float y) {
  ui::Label(world, parent, name, {Anchor::Top, {-290, y}, {240, 56}}, text, 34, Color::white(), 3);
}

// The text starts empty; the caller stores the returned label in a component field so that it can
// be filled later.
Text* Value(World& world, Transform* parent, const std::string& name, float x, float y) {
  return ui::Label(world, parent, name, {Anchor::Top, {x, y}, {200, 56}}, "", 36, kTitleColor);
}

// `next` chooses both the side and the sign: "<" at -60 or ">" at 280. Their midpoint is 110,
// where the values between two arrows are placed.
Button* Arrow(World& world, Transform* parent, const std::string& name, bool next, float y,
              Component* target, const std::string& method) {
  Button* b = ui::MakeButton(world, parent, name,
                             {Anchor::Top, {next ? 280.f : -60.f, y}, {80, 60}}, next ? ">" : "<");
  ui::Bind(b, target, method);
  return b;
}

// Rows go down in steps of 80, from -130 to -690. The last row ends at -720 and the Back button
// begins at about -750 in a panel 830 high, so another row needs a taller panel.
GameObject* BuildOptions(World& world, GarageParts& parts, ChangeEnvironment* moods) {
  GameObject* panel = ui::Panel(world, parts.canvas, "OptionsPanel",
                                {Anchor::Center, {0, 0}, {900, 830}}, kPanelColor);
  Transform* pt = panel->transform();
  auto* source = panel->AddComponent<AudioSource>();
  source->playOnAwake = false;
  auto* o = panel->AddComponent<Options>();
  o->AuSource = source;
  o->ButtonSound = synth::MakeClick();
  o->Back = synth::MakeClick();
  o->Accepted = synth::MakeBuyChime();
  ui::Label(world, pt, "OptionsTitle", {Anchor::Top, {0, -45}, {800, 60}}, "Options", 44,
            kTitleColor);

  Caption(world, pt, "OptionsResolutionCaption", "Resolution", -130);
  Arrow(world, pt, "OptionsResolutionPrevious", false, -130, o, "PreviousResolution");
  o->ResolutionOutput = Value(world, pt, "OptionsResolutionText", 110, -130);
  Arrow(world, pt, "OptionsResolutionNext", true, -130, o, "NextResolution");

  Slider* dpi =
      ui::SliderRow(world, pt, "OptionsDensitySlider", "Density",
                    {Anchor::Top, {110, -210}, {340, 34}}, 0.5f, 2.f, {0.95f, 0.55f, 0.1f, 1});
  // The slider is linked both ways: its value goes to the method, and Options also keeps the
  // slider itself through the field set next.
  ui::BindValue(dpi, o, "SetDPIFactor");
  o->DPIslider = dpi;

  Caption(world, pt, "OptionsFullScreenCaption", "Full screen", -290);
  o->FullScreenOutput = Value(world, pt, "OptionsFullScreenText", 60, -290);
  ui::Bind(ui::MakeButton(world, pt, "OptionsFullScreenButton",
                          {Anchor::Top, {250, -290}, {180, 60}}, "Change"),
           o, "ChangeFullScreen");

  Caption(world, pt, "OptionsQualityCaption", "Quality", -370);
  Arrow(world, pt, "OptionsQualityPrevious", false, -370, o, "PreviousQuality");
  o->QualityOutput = Value(world, pt, "OptionsQualityText", 110, -370);
  Arrow(world, pt, "OptionsQualityNext", true, -370, o, "NextQuality");

  Caption(world, pt, "OptionsBloomCaption", "Bloom", -450);
  o->BloomOutput = Value(world, pt, "OptionsBloomText", 60, -450);
  ui::Bind(ui::MakeButton(world, pt, "OptionsBloomButton", {Anchor::Top, {250, -450}, {180, 60}},
                          "Change"),
           o, "ChangeBloom");

  Caption(world, pt, "OptionsNameCaption", "Name", -530);
  InputField* name = ui::TextField(world, pt, "OptionsNameField",
                                   {Anchor::Top, {110, -530}, {340, 60}}, "Your name", 20);
  // The call is tied to the end of editing and not to each typed character, so a half-typed name
  // does not trigger it.
  name->onEndEdit.AddCall(o, "UpdateValues");
  o->PlayerNameInput = name;

  auto* volume = panel->AddComponent<MusicPlayerChangeVolume>();
  Slider* music = ui::SliderRow(world, pt, "OptionsMusicSlider", "Music",
                                {Anchor::Top, {110, -610}, {340, 34}}, 0, 1, {0.3f, 0.7f, 1, 1});
  ui::BindValue(music, volume, "ChangeVolume");
  volume->VolumeSlider = music;

  Caption(world, pt, "OptionsLightingCaption", "Lighting", -690);
  Button* studio =
      ui::MakeButton(world, pt, "MoodStudioButton", {Anchor::Top, {40, -690}, {190, 60}}, "Studio");
  // The last argument is the index into the environment list built in BuildEnvironments: 0 here, 1
  // for the night button.
  ui::Bind(studio, moods, "ChangeEnvironmentVoid", 0);
  Button* night =
      ui::MakeButton(world, pt, "MoodNightButton", {Anchor::Top, {250, -690}, {190, 60}}, "Night");
  ui::Bind(night, moods, "ChangeEnvironmentVoid", 1);

  Button* back =
      ui::MakeButton(world, pt, "OptionsBackButton", {Anchor::Bottom, {0, 48}, {260, 64}}, "Back");
  ui::Bind(back, o, "BackVoid");
  // Back carries two bindings: one tells the Options component, the other hides the panel.
  // Dropping either would leave the job half done.
  ui::BindActive(back, panel, false);
  // The panel is hidden once it is wired. The button that opens it is a child of the canvas, not
  // of the panel, so it stays reachable.
  panel->SetActive(false);

  Button* open = ui::MakeButton(world, parts.canvas, "OptionsMenuButton",
                                {Anchor::TopRight, {-150, -150}, {240, 70}}, "Options");
  ui::JoinMenu(parts, open, panel);
  ui::Bind(open, o, "OpenOptions");
  return panel;
}

void BuildClock(World& world, GarageParts& parts) {
  Text* stamp =
      ui::Label(world, parts.canvas, "DateHourStamp", {Anchor::BottomLeft, {300, 34}, {560, 40}},
                "", 26, {0.8f, 0.82f, 0.88f, 1}, 3);
  // Without wrapping the stamp stays on a single line, even when the text is wider than its box.
  stamp->wrap = false;
  stamp->gameObject()->AddComponent<DateHour>()->Stamp = stamp;
}

}  // namespace

// `parts` must already hold the cars, their data and the canvas, and the stage camera must be in
// place: its pose is read once here to start the orbit.
void BuildPresentationPanels(World& world, GarageParts& parts) {
  // The renderer follows the stored quality level from the first frame.
  ApplyQualityLevel(world, Prefs(world).GetInt(keys::Quality, 0));
  // The glide is null when the scene has no main camera; the next call accepts that and adds no
  // view buttons.
  MoveCameraPivot* glide = BuildCamera(world, parts);
  BuildViewButtons(world, parts, glide);
  ChangeEnvironment* moods = BuildEnvironments(world);
  BuildMusic(world);
  BuildWeather(world);
  BuildOptions(world, parts, moods);
  BuildClock(world, parts);
}

}  // namespace carcity
