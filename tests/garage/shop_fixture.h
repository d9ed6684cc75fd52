#pragma once
// A headless garage for the shop tests: a manager object with an audio source and a car selector
// whose cars are stand-in objects, plus helpers for labels, buttons and clips. The shops under
// test are added to the manager object, as the garage scene does.
#include <memory>
#include <string>
#include <vector>

#include "garage/car_selector.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/render/texture.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "profile/prefs.h"

namespace carcity::testing {

inline std::shared_ptr<AudioClip> Clip(const std::string& name) {
  auto clip = AudioClip::Create(name, 4410, 1, 44100);  // 0.1 s of silence
  clip->data[0] = 0.5f;
  return clip;
}

inline std::shared_ptr<Texture2D> Picture(const std::string& name) {
  auto t = std::make_shared<Texture2D>(4, 4);
  t->name = name;
  return t;
}

struct GarageFixture {
  static constexpr float kDt = 0.02f;

  World world;
  GameObject* manager = nullptr;
  AudioSource* audio = nullptr;
  CarSelector* selector = nullptr;

  // Cars named as given, with stock stats torque 300, horsepower 200, brake torque 1500.
  explicit GarageFixture(const std::vector<std::string>& carNames = {"Car0", "Car1", "Car2"}) {
    manager = world.CreateGameObject("CarManager");
    audio = manager->AddComponent<AudioSource>();
    audio->playOnAwake = false;
    selector = manager->AddComponent<CarSelector>();
    for (const std::string& n : carNames) {
      Cars c;
      c.name = n;
      c.carObj = world.CreateGameObject(n);
      c.Torque = 300;
      c.HorsePower = 200;
      c.BrakeTorque = 1500;
      selector->car.push_back(c);
    }
  }

  SettingsStore& prefs() { return Prefs(world); }
  void Frame() { world.Frame(kDt); }

  Text* Label(const std::string& name) {
    return world.CreateGameObject(name)->AddComponent<Text>();
  }
  Image* Picture(const std::string& name) {
    return world.CreateGameObject(name)->AddComponent<Image>();
  }
  Slider* Bar(const std::string& name, float min, float max) {
    auto* s = world.CreateGameObject(name)->AddComponent<Slider>();
    s->minValue = min;
    s->maxValue = max;
    return s;
  }
  GameObject* Object(const std::string& name, bool active = true) {
    GameObject* go = world.CreateGameObject(name);
    go->SetActive(active);
    return go;
  }
};

}  // namespace carcity::testing
