/*
 * Covers the weather's rain decisions, the date and hour texts and the switch between
 * environments. The rain tests either call Decide directly, to sample many periods without running
 * time, or step frames to check when decisions fall and that the weather keeps its offset from the
 * camera. The others build a small world of their own or format a fixed time, so their results do
 * not depend on the clock's value.
 */
#include "presentation/weather.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/render/particle_system.h"
#include "platform/render/scene_render.h"
#include "platform/ui/text.h"

namespace carcity {
namespace {

// A world with a camera and a weather object that has both rain particles and a sound. No frame is
// run here, so a test can call Decide itself or start the clock when it likes.
struct RainyDay {
  World world{1234};
  Weather* weather = nullptr;
  ParticleSystem* rain = nullptr;
  AudioSource* sound = nullptr;
  Camera* camera = nullptr;

  explicit RainyDay(float period = 3) {
    InstallAudio(world, false);
    world.BeginBatch();
    GameObject* cam = world.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    camera = cam->AddComponent<Camera>();
    cam->transform()->SetPosition({1, 2, 3});
    GameObject* go = world.CreateGameObject("Weather");
    rain = go->AddComponent<ParticleSystem>();
    sound = go->AddComponent<AudioSource>();
    sound->playOnAwake = false;
    sound->clip = AudioClip::Create("Rain", 4000, 1, 1000);
    weather = go->AddComponent<Weather>();
    weather->particles = rain;
    weather->source = sound;
    weather->offset = {0, 7, 2};
    weather->FadeTime = period;
    world.EndBatch();
  }
};

TEST(Weather, RainsAboutHalfThePeriodsAtRatesFrom150To299) {
  RainyDay day;
  // The start values lie outside the expected range on the wrong sides, so the first rainy period
  // replaces both.
  int rainy = 0, lowest = 1000, highest = 0;
  // For a fair choice the share of rainy periods over 4000 draws has a standard deviation of about
  // 0.008, so the 0.04 tolerance below is some five times that.
  const int periods = 4000;
  for (int i = 0; i < periods; ++i) {
    day.weather->Decide();
    EXPECT_EQ(day.rain->isEmitting(), day.weather->IsRaining);
    EXPECT_EQ(day.sound->isPlaying(), day.weather->IsRaining);
    if (!day.weather->IsRaining) {
      EXPECT_EQ(day.rain->rateOverTime, 0.f);
      EXPECT_FALSE(day.rain->loop);
      continue;
    }
    ++rainy;
    EXPECT_TRUE(day.rain->loop);
    EXPECT_TRUE(day.sound->loop);
    int rate = static_cast<int>(day.rain->rateOverTime);
    // The cast drops a fraction, so this equality holds only when the rate is a whole number.
    EXPECT_EQ(static_cast<float>(rate), day.rain->rateOverTime);
    lowest = std::min(lowest, rate);
    highest = std::max(highest, rate);
  }
  EXPECT_NEAR(static_cast<double>(rainy) / periods, 0.5, 0.04);
  EXPECT_GE(lowest, 150);
  EXPECT_LE(highest, 299);
  // Both ends of the range come up over this many rainy periods.
  EXPECT_LE(lowest, 151);
  // About 2000 rainy draws over 150 possible rates give each rate roughly 13 hits if they are
  // equally likely, so missing both values at one end is very improbable.
  EXPECT_GE(highest, 298);
}

TEST(Weather, DecidesOnlyAtTheStartOfEachPeriodAndFollowsTheCamera) {
  RainyDay day(3);
  std::vector<double> changes;
  float lastRate = -1;
  bool lastRain = false;
  // 3600 frames at 60 per second make one minute, or about 20 periods of 3 seconds.
  for (int frame = 0; frame < 60 * 60; ++frame) {
    day.world.Frame(1.f / 60);
    // The first frame is recorded whatever it holds, as the zero point from which the later
    // changes are measured.
    if (frame == 0 || day.rain->rateOverTime != lastRate || day.weather->IsRaining != lastRain)
      changes.push_back(day.world.time().time);
    lastRate = day.rain->rateOverTime;
    lastRain = day.weather->IsRaining;
  }
  ASSERT_GT(changes.size(), 3u);
  for (double t : changes) {
    // A change at a period's start lies a whole number of periods after the first. The tolerance
    // of 0.02 periods is 0.06 seconds, a little under four frames.
    double periods = (t - changes.front()) / 3.0;
    EXPECT_NEAR(periods, std::round(periods), 0.02) << t;
  }
  Vector3 at = day.weather->transform()->position();
  // Camera (1, 2, 3) plus offset (0, 7, 2).
  EXPECT_EQ(at, (Vector3{1, 9, 5}));
  day.camera->transform()->SetPosition({-4, 0, 0});
  // A single frame must bring the weather all the way to the new place, with no glide.
  day.world.Frame(1.f / 60);
  EXPECT_EQ(day.weather->transform()->position(), (Vector3{-4, 7, 2}));
}

TEST(Weather, RainThatGoesOnKeepsItsSoundRunning) {
  RainyDay day;
  // Find two rainy decisions in a row, and see the sound go on across the second.
  for (int i = 0; i < 100; ++i) {
    day.weather->Decide();
    if (!day.weather->IsRaining) continue;
    // Moves the sound off its beginning; at time 0 a restart could not be told from going on.
    day.sound->Advance(0.5);
    float before = day.sound->time();
    day.weather->Decide();
    // A dry second period proves nothing here, so the search goes on with fresh decisions.
    if (!day.weather->IsRaining) continue;
    EXPECT_FLOAT_EQ(day.sound->time(), before);
    EXPECT_GT(before, 0.f);
    return;
  }
  FAIL() << "no two rainy periods in a row";
}

TEST(DateHour, FormatsTheShortDateTheShortTimeAndTheLongDateWithTime) {
  std::tm t{};
  // The year field counts from 1900 and the month field from 0, so 5 is June.
  t.tm_year = 2009 - 1900;
  t.tm_mon = 5;
  t.tm_mday = 15;
  t.tm_hour = 13;
  t.tm_min = 45;
  // A negative value leaves it to mktime to work out whether daylight saving applies.
  t.tm_isdst = -1;
  std::mktime(&t);  // fills in the weekday
  DateHourTexts texts = FormatDateHour(t, std::locale::classic());
  EXPECT_EQ(texts.date, "06/15/09");
  EXPECT_EQ(texts.hour, "13:45");
  EXPECT_EQ(texts.complete, "Monday, 15 June 2009 13:45");
}

TEST(DateHour, ShowsTheCompleteTextOnItsLabel) {
  World w;
  GameObject* go = w.CreateGameObject("Clock");
  auto* stamp = go->AddComponent<Text>();
  auto* clock = go->AddComponent<DateHour>();
  clock->Stamp = stamp;
  w.Frame(0.02f);
  EXPECT_FALSE(clock->Complete.empty());
  EXPECT_EQ(stamp->text(), clock->Complete);
  // The exact text depends on the current time, so only the relation between the two strings is
  // checked.
  EXPECT_NE(clock->Complete.find(clock->Hour), std::string::npos);
}

TEST(ChangeEnvironment, ShowsOnlyTheChosenSetUpAndUsesItsReflection) {
  World w;
  GameObject* cam = w.CreateGameObject("Main Camera");
  cam->tag = "MainCamera";
  auto* camera = cam->AddComponent<Camera>();
  class NullRenderer : public Renderer {
   public:
    void Render(const FrameData&) override {}
    Texture2D ReadPixels() override { return {}; }
    int width() const override { return 1; }
    int height() const override { return 1; }
    std::string_view name() const override { return "null"; }
  };
  RenderSystem* rs = InstallRenderer(w, std::make_shared<NullRenderer>());
  auto* change = w.CreateGameObject("Environments")->AddComponent<ChangeEnvironment>();
  for (int i = 0; i < 3; ++i) {
    change->environment.push_back(w.CreateGameObject("Env" + std::to_string(i)));
    // Gives each set-up its own shade, 0.1, 0.2 and 0.3. The first colour of the pair is expected
    // as ambient light and the second, red only, as the camera's background.
    float k = 0.1f * static_cast<float>(i + 1);
    change->Reflection.push_back({{k, k, k, 1}, {k, 0, 0, 1}});
  }
  change->ChangeEnvironmentVoid(2);
  EXPECT_FALSE(change->environment[0]->activeSelf());
  EXPECT_FALSE(change->environment[1]->activeSelf());
  EXPECT_TRUE(change->environment[2]->activeSelf());
  EXPECT_EQ(rs->settings.ambient, Color(0.3f, 0.3f, 0.3f, 1));
  EXPECT_EQ(camera->backgroundColor, Color(0.3f, 0, 0, 1));
  // Reached by name with a wrapped argument this time; the method must be callable this way as
  // well as directly.
  EXPECT_TRUE(change->CallMethod("ChangeEnvironmentVoid", MethodArg(0)));
  EXPECT_TRUE(change->environment[0]->activeSelf());
  EXPECT_FALSE(change->environment[2]->activeSelf());
  // Three set-ups have indices 0 to 2, so 3 is just past the end, and set-up 0 with its 0.1
  // ambient must remain.
  change->ChangeEnvironmentVoid(3);  // no such set-up: nothing changes
  EXPECT_TRUE(change->environment[0]->activeSelf());
  EXPECT_EQ(rs->settings.ambient, Color(0.1f, 0.1f, 0.1f, 1));
}

}  // namespace
}  // namespace carcity
