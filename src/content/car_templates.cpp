#include "content/car_templates.h"

#include "content/car_models.h"
#include "content/garage_data.h"
#include "content/paint_assets.h"
#include "content/tuning_data.h"
#include "paint/load_neon.h"
#include "paint/load_paint.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_synth.h"
#include "platform/core/tags_layers.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/projector.h"
#include "platform/render/scene_render.h"
#include "platform/render/text_mesh.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_wheel.h"
#include "presentation/hupe.h"
#include "presentation/traffic_driver.h"
#include "tuning/performance_loaders.h"
#include "tuning/random_looks.h"
#include "tuning/tuning_loader.h"

namespace carcity {

namespace {

// A wheel's brake torque per unit of the garage's brake figure: a stock car stops from 100 km/h
// in 45-60 m, the top brake stage brings every car to what its tyres grip.
constexpr float kBrakeScale = 0.4f;

// The centre of mass sits in the body, above the road (the root is at the ground): the
// accelerating car leans onto its rear tyres and the braking one onto its front tyres.
Vector3 CenterOfMass(const CarStyle& s) {
  return {0, s.clearance + 0.6f * s.bodyHeight, 0};
}

struct Assets {
  std::vector<std::shared_ptr<Texture2D>> liveries, plates;
  std::shared_ptr<Texture2D> glow;
  std::shared_ptr<AudioClip> horn;
};

VariantList Refs(const std::vector<GameObject*>& objects) {
  VariantList l;
  for (GameObject* g : objects) l.push_back(g);
  return l;
}

VariantList WheelList(const BuiltCar& car, int wheel) {
  VariantList l;
  for (const auto& set : car.wheelVariants) l.push_back(set[static_cast<size_t>(wheel)]);
  return l;
}

TextMesh* PlateText(World& world, BuiltCar& car) {
  GameObject* go = world.CreateGameObject("PlateText", car.plateObject->transform());
  go->transform()->SetLocalPosition({0, -0.004f, -0.0115f});
  auto* t = go->AddComponent<TextMesh>();
  t->text = "KVR";
  t->fontSize = 64;
  t->characterSize = 0.0013f;
  t->color = {0.05f, 0.07f, 0.22f, 1};
  return t;
}

GameObject* BuildTemplate(World& world, int number, CarRole role, const Assets& assets) {
  const garage_data::GarageCar gc = garage_data::Cars()[static_cast<size_t>(number)];
  const CarStyle& s = gc.style;
  BuiltCar car = BuildCar(world, s);
  GameObject* root = car.root;
  Transform* rt = root->transform();
  root->layer = layers::VehicleMeshCollider;

  // The underglow, as in the garage.
  car.neon->SetMainTexture(assets.glow);
  GameObject* neon = world.CreateGameObject("NeonUnderglow", rt);
  neon->transform()->SetLocalPosition({0, 0.015f, 0});
  auto* projector = neon->AddComponent<Projector>();
  projector->material = car.neon;
  projector->size = {s.width + 0.7f, s.length + 0.6f};
  TextMesh* plate = PlateText(world, car);

  // The looks first, so they are in place when the car starts driving.
  const PartCategory order[6] = {PartCategory::FrontBumper, PartCategory::RearBumper,
                                 PartCategory::SideSkirt,   PartCategory::Hood,
                                 PartCategory::Roof,        PartCategory::Spoiler};
  auto parts = [&](PartCategory c) { return Refs(car.variants[static_cast<size_t>(c)]); };
  if (role == CarRole::Player) {
    auto* tl = root->AddComponent<TuningLoader>();
    tl->CarNumber = number;
    tl->FrontBumpers = parts(order[0]);
    tl->RearBumpers = parts(order[1]);
    tl->SideSkirts = parts(order[2]);
    tl->Hoods = parts(order[3]);
    tl->Roofs = parts(order[4]);
    tl->spoilers = parts(order[5]);
    tl->WheelFL = WheelList(car, 0);
    tl->WheelFR = WheelList(car, 1);
    tl->WheelRL = WheelList(car, 2);
    tl->WheelRR = WheelList(car, 3);
    tl->PlateText = plate;
    auto* paint = root->AddComponent<LoadPaint>();
    paint->CarNumber = number;
    paint->Body = car.body;
    paint->Glass = car.glass;
    paint->Rim = car.rim;
    paint->Neon = car.neon;
    paint->Plate = car.plate;
    paint->Livery = assets.liveries;
    paint->Plates = assets.plates;
    auto* ln = root->AddComponent<LoadNeon>();
    ln->CarNumber = number;
    ln->Neon = neon;
    StageBonuses bonus = TemplateStageBonuses();
    auto* pl = root->AddComponent<PerformanceLoader>();
    pl->CarNumber = number;
    for (float v : bonus.engineKmh) pl->Engine.push_back({v});
    for (float v : bonus.turboNm) pl->Turbo.push_back({v});
    for (float v : bonus.brakeNm) pl->Brake.push_back({v});
    root->AddComponent<DetailsLoader>()->CarName = s.name;
    root->tag = std::string(tags::Player);
    // The horn has a source of its own, apart from the engine's.
    GameObject* horn = world.CreateGameObject("Horn", rt);
    horn->AddComponent<AudioSource>()->playOnAwake = false;
    horn->AddComponent<Hupe>()->HupeSound = assets.horn;
  } else {
    auto* rtun = root->AddComponent<RandomTuning>();
    rtun->FrontBumpers = parts(order[0]);
    rtun->RearBumpers = parts(order[1]);
    rtun->SideSkirts = parts(order[2]);
    rtun->Hoods = parts(order[3]);
    rtun->Roofs = parts(order[4]);
    rtun->spoilers = parts(order[5]);
    rtun->WheelFL = WheelList(car, 0);
    rtun->WheelFR = WheelList(car, 1);
    rtun->WheelRL = WheelList(car, 2);
    rtun->WheelRR = WheelList(car, 3);
    // Every renderer of the body paint: the shell draws, the rest copy it.
    RandomColor* first = nullptr;
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) {
      if (r->material != car.body) continue;
      auto* rc = r->gameObject()->AddComponent<RandomColor>();
      rc->LiveryTexture = assets.liveries;
      if (!first) {
        first = rc;
      } else {
        rc->Controller = false;
        rc->script = first;
      }
    }
    auto* rn = neon->AddComponent<RandomNeonColor>();
    rn->texture = assets.glow;
    plate->text = "";
  }

  // The body.
  auto* body = root->AddComponent<Rigidbody>();
  body->mass = 1100 + 60.f * static_cast<float>(number);
  body->interpolation = RigidbodyInterpolation::Interpolate;
  body->collisionDetectionMode = CollisionDetectionMode::Continuous;
  // The body starts with the centre of mass the controller gives it, so nothing about the body
  // changes once it is in the physics world (a change then moved the car in some builds).
  body->centerOfMass = CenterOfMass(s);
  GameObject* shell = world.CreateGameObject("BodyCollider", rt);
  shell->layer = layers::VehicleMeshCollider;
  float h = s.bodyHeight + s.cabinHeight * 0.8f;
  shell->transform()->SetLocalPosition({0, s.clearance + h / 2, 0});
  shell->AddComponent<BoxCollider>()->size = {s.width, h, s.length};

  auto* vc = root->AddComponent<VehicleController>();
  vc->maxspeed = 140 + gc.horsePower * 0.15f;
  vc->maxEngineTorque = gc.torque;
  // Per wheel; a stock car stops below what its tyres grip, so better brakes stop it shorter.
  vc->brakeTorque = gc.brakeTorque * kBrakeScale;
  vc->steerAngle = 32;
  // The supercar puts its power down through all four wheels.
  if (number == 5) vc->driveType = DriveType::AllWheel;
  vc->centerOfMassOffset = CenterOfMass(s);
  if (role == CarRole::Other) {
    vc->canControl = false;
    vc->externalController = true;
    root->AddComponent<TrafficDriver>();
  }

  // The wheel colliders, mirrored and scaled so that x 100 local offsets are the garage's.
  GameObject* holder = world.CreateGameObject("WheelColliders", rt);
  holder->transform()->SetLocalScale({-kWheelHolderScale, kWheelHolderScale, kWheelHolderScale});
  const char* names[4] = {"WheelColliderFL", "WheelColliderFR", "WheelColliderRL",
                          "WheelColliderRR"};
  Ref<VehicleWheel>* slots[4] = {&vc->FrontLeftWheel, &vc->FrontRightWheel, &vc->RearLeftWheel,
                                 &vc->RearRightWheel};
  for (int w = 0; w < 4; ++w) {
    Transform* model = car.wheels[static_cast<size_t>(w)]->transform();
    Vector3 at = model->localPosition() + Vector3{0, 0.05f, 0};
    GameObject* go = world.CreateGameObject(names[w], holder->transform());
    go->transform()->SetLocalPosition(
        {-at.x / kWheelHolderScale, at.y / kWheelHolderScale, at.z / kWheelHolderScale});
    auto* wc = go->AddComponent<WheelCollider>();
    wc->radius = s.wheelRadius;
    wc->suspensionDistance = 0.1f;
    wc->suspensionSpring = {70000, 6000, 0};  // stiff: a stock car has only 0.1 m of travel
    auto* vw = go->AddComponent<VehicleWheel>();
    vw->wheelCollider = wc;
    vw->wheelModel = model;
    *slots[w] = vw;
  }
  return root;
}

}  // namespace

std::shared_ptr<AudioClip> HornSound() {
  synth::Tone t;
  t.wave = synth::Wave::Square;
  t.startHz = t.endHz = 415;
  t.seconds = 0.55f;
  t.amplitude = 0.35f;
  t.lowpassHz = 2200;
  std::vector<float> mix;
  synth::MixTone(mix, synth::kSampleRate, 0, t);
  t.startHz = t.endHz = 523;  // a two-note horn
  synth::MixTone(mix, synth::kSampleRate, 0, t);
  auto clip = AudioClip::Create("Horn", static_cast<int>(mix.size()), 1, synth::kSampleRate);
  for (size_t i = 0; i < mix.size(); ++i) clip->data[i] = mix[i] * 0.6f;
  return clip;
}

StageBonuses TemplateStageBonuses() {
  StageBonuses b;
  for (int i = 0; i < tuning_data::kStages; ++i) {
    b.engineKmh.push_back(tuning_data::kStagesByCategory[0][static_cast<size_t>(i)].bonus * 0.35f);
    b.turboNm.push_back(tuning_data::kStagesByCategory[1][static_cast<size_t>(i)].bonus);
    b.brakeNm.push_back(tuning_data::kStagesByCategory[2][static_cast<size_t>(i)].bonus *
                        kBrakeScale);
  }
  return b;
}

std::vector<std::shared_ptr<const Prefab>> GarageCarTemplates(CarRole role) {
  auto assets = std::make_shared<Assets>();
  for (auto& l : paint_assets::Liveries()) assets->liveries.push_back(l.texture);
  for (auto& p : paint_assets::Plates()) assets->plates.push_back(p.texture);
  assets->glow = paint_assets::NeonGlow();
  assets->horn = HornSound();
  std::vector<std::shared_ptr<const Prefab>> out;
  for (int i = 0; i < static_cast<int>(garage_data::Cars().size()); ++i) {
    auto p = std::make_shared<Prefab>();
    p->name = garage_data::Cars()[static_cast<size_t>(i)].style.name;
    p->build = [i, role, assets](World& w) { return BuildTemplate(w, i, role, *assets); };
    out.push_back(p);
  }
  return out;
}

}  // namespace carcity
