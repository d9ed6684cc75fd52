/*
 * Runs rain, formats the clock and swaps environments. Weather's coroutine decides between Rain
 * and Dry every FadeTime seconds, and both set IsRaining, particles and sound together; Update
 * keeps the object at the main camera. DateHour rebuilds its texts each frame in the locale chosen
 * at Start. ChangeEnvironment shows one entry and applies the lighting stored under the same
 * index.
 */
#include "presentation/weather.h"

#include <chrono>
#include <iomanip>
#include <sstream>

#include "platform/audio/audio_source.h"
#include "platform/core/wall_clock.h"
#include "platform/core/world.h"
#include "platform/render/particle_system.h"
#include "platform/render/scene_render.h"
#include "platform/ui/text.h"

namespace carcity {

CARCITY_METHODS(Weather, .Add("StopRain", &Weather::StopRain).Add("StartRain", &Weather::StartRain))
CARCITY_METHODS(ChangeEnvironment,
                .Add("ChangeEnvironmentVoid", &ChangeEnvironment::ChangeEnvironmentVoid))

// ---- Weather

void Weather::Start() {
  StartCoroutine(Run());
}

Routine Weather::Run() {
  while (true) {
    Decide();
    co_await Seconds{FadeTime};
  }
}

void Weather::Decide() {
  if (world().random().Range(0, 2) == 1)
    Rain(world().random().Range(kMinRainRate, kMaxRainRate + 1));
  else
    Dry();
}

void Weather::StartRain() {
  // The coroutine keeps running, so its next decision can change the rate or end this rain.
  Rain(kMaxRainRate);
}

void Weather::Rain(int rate) {
  IsRaining = true;
  if (particles) {
    particles->loop = true;
    particles->rateOverTime = static_cast<float>(rate);
    particles->Play();
  }
  // A rain that goes on keeps its sound running instead of starting it over.
  if (source) {
    source->loop = true;
    if (!source->isPlaying()) source->Play();
  }
}

void Weather::Dry() {
  IsRaining = false;
  if (particles) {
    particles->loop = false;
    particles->rateOverTime = 0;
    particles->Stop();
  }
  if (source) {
    source->loop = false;
    source->Stop();
  }
}

void Weather::StopRain() {
  Dry();
  // Dry only ends the emission; a requested stop also clears the particles already there.
  if (particles) particles->Clear();
}

void Weather::Update() {
  // Looked up every frame, so the rain follows a change of main camera; with none it stays where
  // it was.
  cam = Camera::main(world());
  if (cam) transform()->SetPosition(cam->transform()->position() + offset);
}

// ---- DateHour

DateHourTexts FormatDateHour(const std::tm& local, const std::locale& locale) {
  // The locale picks the date order and the day and month names. The weekday comes from tm_wday,
  // so `local` must have that field filled in as well as the date.
  auto format = [&](const char* pattern) {
    std::ostringstream out;
    out.imbue(locale);
    out << std::put_time(&local, pattern);
    return out.str();
  };
  DateHourTexts t;
  t.date = format("%x");
  t.hour = format("%H:%M");
  t.complete = format("%A, %d %B %Y %H:%M");
  return t;
}

void DateHour::Start() {
  try {
    locale_ = std::locale("");
  } catch (const std::exception&) {
    locale_ = std::locale::classic();  // the environment names no locale this system has
  }
}

void DateHour::Update() {
  DateHourTexts t = FormatDateHour(WallClockOf(world()).Now(), locale_);
  Date = std::move(t.date);
  Hour = std::move(t.hour);
  Complete = std::move(t.complete);
  if (Stamp) Stamp->SetText(Complete);
}

// ---- ChangeEnvironment

void ChangeEnvironment::ChangeEnvironmentVoid(int i) {
  // A bad index is logged and leaves the current environment showing.
  if (i < 0 || i >= static_cast<int>(environment.size())) {
    world().log().Write("ChangeEnvironment: there is no environment " + std::to_string(i));
    return;
  }
  // Everything goes off before the choice goes on, so an object listed under several indices still
  // ends up active.
  for (auto& e : environment)
    if (e) e->SetActive(false);
  if (environment[static_cast<size_t>(i)]) environment[static_cast<size_t>(i)]->SetActive(true);
  // Reflection may be shorter than environment; an index beyond it keeps the previous light and
  // sky.
  if (i < static_cast<int>(Reflection.size())) {
    const EnvironmentReflection& r = Reflection[static_cast<size_t>(i)];
    if (auto* rs = world().service<RenderSystem>()) {
      rs->settings.ambient = r.ambient;
      // A negative studioLight means keep the current value.
      if (r.studioLight >= 0) rs->settings.studioLight = r.studioLight;
    }
    if (Camera* main = Camera::main(world())) main->backgroundColor = r.sky;
  }
}

}  // namespace carcity
