#pragma once
// Showroom dressing: Weather makes rain come and go at random (even odds every FadeTime seconds,
// a new intensity for each rainy period) and keeps the rain emitter over the camera; DateHour
// shows the local date and time on a label; ChangeEnvironment switches between lighting moods.
#include <ctime>
#include <locale>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/color.h"
#include "platform/math/vector.h"

namespace carcity {

class AudioSource;
class Camera;
class ParticleSystem;
class Text;

class Weather : public Component {
  CARCITY_COMPONENT(Weather)
 public:
  static constexpr int kMinRainRate = 150;  // drops per second, both ends included
  static constexpr int kMaxRainRate = 299;

  Ref<Camera> cam;  // the main camera, found every frame
  Vector3 offset;   // where the emitter sits relative to the camera
  Ref<ParticleSystem> particles;
  Ref<AudioSource> source;
  float FadeTime = 3;  // seconds between weather decisions
  bool IsRaining = false;

  void Start() override;
  void Update() override;
  // One weather decision: rain (with a new intensity) or dry.
  void Decide();
  // Dry at once, drops in the air gone too (for steady screenshots); the next period decides
  // afresh.
  void StopRain();
  // Rain at once at the heaviest rate (screenshots of the rain); the next period decides afresh.
  void StartRain();

 private:
  Routine Run();
  void Rain(int rate);
  void Dry();
};

// The standard date and time texts of the user's locale: `date` the short date, `hour` the
// short time (hours and minutes), `complete` the long date with the short time.
struct DateHourTexts {
  std::string date, hour, complete;
};
DateHourTexts FormatDateHour(const std::tm& local, const std::locale& locale);

class DateHour : public Component {
  CARCITY_COMPONENT_NO_METHODS(DateHour)
 public:
  std::string Date, Hour, Complete;
  Ref<Text> Stamp;

  void Start() override;
  void Update() override;

 private:
  std::locale locale_;
};

// What an environment's reflections and sky look like: the scene's ambient light (which also
// gives lit surfaces their reflections) and the main camera's background.
struct EnvironmentReflection {
  Color ambient{0.35f, 0.37f, 0.42f, 1};
  Color sky{0.11f, 0.12f, 0.15f, 1};
  float studioLight = -1;  // brightness of the studio's soft boxes; below 0 leaves it as it is
};

class ChangeEnvironment : public Component {
  CARCITY_COMPONENT(ChangeEnvironment)
 public:
  std::vector<Ref<GameObject>> environment;
  std::vector<EnvironmentReflection> Reflection;  // one per environment

  // Shows only environment[i] and uses its reflection; nothing for an index outside the list.
  void ChangeEnvironmentVoid(int i);
};

}  // namespace carcity
