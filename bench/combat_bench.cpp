// Combat in the on-foot demo level: one headless frame (no drawing) with ten armed characters
// each firing ten shots a second, and how many bullets, effects and objects are alive at once.
#include <benchmark/benchmark.h>

#include "character/bullet.h"
#include "character/character_template.h"
#include "character/effect_pool.h"
#include "character/third_person_controller.h"
#include "character/weapon.h"
#include "content/character_demo_scene.h"
#include "content/combat_models.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/ui/ui_system.h"

namespace carcity {
namespace {

constexpr float kFrame = 1.f / 60.f;

// state.range(0): shots a second of each character (0: the same ten armed characters, idle; -1:
// unarmed, the locomotion alone).
void BM_DemoLevelTenCharactersFiring(benchmark::State& state) {
  const bool firing = state.range(0) > 0;
  World w;
  auto* screen = w.SetService(std::make_shared<Screen>());
  screen->width = 1280;
  screen->height = 720;
  InstallInput(w, std::make_unique<ScriptedInputSource>());
  InstallUi(w);
  w.RegisterScene(kCharacterDemoBuildIndex, "CharacterDemo", BuildCharacterDemoScene);
  w.LoadSceneNow("CharacterDemo");
  std::vector<ThirdPersonController*> shooters = {w.FindObjectOfType<ThirdPersonController>()};
  for (int i = 1; i < 10; ++i) {
    CharacterParts pc = BuildCharacter(w, {-8.f + 1.6f * static_cast<float>(i), 0.02f, -6});
    BuildWeaponRack(w, pc.controller);
    shooters.push_back(pc.controller);
  }
  for (int i = 0; i < 10; ++i) w.Frame(kFrame);
  for (ThirdPersonController* c : shooters) {
    Weapon& rifle = *c->Weapons[kRifleId];
    rifle.Unlocked = true;
    rifle.BulletsPerMagazine = rifle.BulletsAmounts = 1 << 30;
    if (state.range(0) >= 0) c->_NextWeapon();  // the rifle: the only unlocked slot
  }
  // Shots at 10 a second: the weapon's fire rate, with the trigger held.
  for (ThirdPersonController* c : shooters)
    c->Weapons[kRifleId]->Fire_Rate = firing ? 1.f / static_cast<float>(state.range(0)) : 1;
  auto fire = [&] {
    if (firing)
      for (ThirdPersonController* c : shooters) c->PullWeaponTrigger();
    w.Frame(kFrame);
  };
  for (int i = 0; i < 600; ++i) fire();  // ten seconds: every timer has come round
  size_t peakBullets = 0, peakObjects = 0;
  long shots0 = 0;
  for (ThirdPersonController* c : shooters) shots0 += c->Weapons[kRifleId]->shotsFired;
  long frames = 0;
  for (auto _ : state) {
    fire();
    ++frames;
    {
      state.PauseTiming();
      peakBullets = std::max(peakBullets, w.FindObjectsOfType<Bullet>().size());
      peakObjects = std::max(peakObjects, w.objects().size());
      state.ResumeTiming();
    }
  }
  long shots = -shots0;
  for (ThirdPersonController* c : shooters) shots += c->Weapons[kRifleId]->shotsFired;
  state.counters["shots_per_second"] =
      static_cast<double>(shots) / (static_cast<double>(frames) * kFrame);
  state.counters["bullets_alive_peak"] = static_cast<double>(peakBullets);
  state.counters["objects_alive_peak"] = static_cast<double>(peakObjects);
  // Effect objects ever made: the pool's caps bound them however long the fight lasts.
  EffectPool& pool = EffectPool::Of(w);
  int made = 0;
  for (const char* e : {"MuzzleFlash", "BulletImpact", "BulletHole", "BulletCasing"})
    made += pool.Made(e);
  state.counters["effect_objects"] = made;
}
BENCHMARK(BM_DemoLevelTenCharactersFiring)->Arg(10)->Arg(0)->Arg(-1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace carcity

BENCHMARK_MAIN();
