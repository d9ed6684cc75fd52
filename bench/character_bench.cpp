// The on-foot kit: one headless frame of ten walking characters with animation and foot IK (no
// drawing), and CPU skinning of one character.
#include <benchmark/benchmark.h>

#include "character/character_template.h"
#include "character/humanoid_body.h"
#include "character/orto_input.h"
#include "character/third_person_controller.h"
#include "platform/core/tags_layers.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/physics/collider.h"

namespace carcity {
namespace {

void BM_TenAnimatedCharactersHeadlessFrame(benchmark::State& state) {
  World w;
  Input* in = InstallInput(w, std::make_unique<ScriptedInputSource>());
  GameObject* ground = w.CreateGameObject("Ground");
  ground->layer = layers::Terrain;
  // The box is 1 high and centred at -0.5, so its top lies at height 0, just under the characters'
  // starting height of 0.02.
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {400, 1, 400};
  for (int i = 0; i < 10; ++i) {
    // Two units apart along x, from 0 to 18, so the bodies do not start inside each other.
    CharacterParts pc = BuildCharacter(w, {static_cast<float>(i) * 2.f, 0.02f, 0});
    pc.controller->RagdollWhenDie = false;
  }
  w.CreateGameObject("OrtoInputSystem")->AddComponent<OrtoInputSystem>();  // no phone controls
  // All ten characters are in one World and share its one Input, so holding a single axis moves
  // them all.
  in->HoldAxis("Vertical", 1);                                             // they all walk
  // 50 frames, a little over 0.8 s, get the start-up work and the first steps of the walk out of
  // the timing.
  for (int i = 0; i < 50; ++i) w.Frame(1.f / 60.f);
  for (auto _ : state) w.Frame(1.f / 60.f);
}
BENCHMARK(BM_TenAnimatedCharactersHeadlessFrame)->Unit(benchmark::kMillisecond);

void BM_SkinOneCharacterOnCpu(benchmark::State& state) {
  World w;
  GameObject* root = w.CreateGameObject("Player");
  HumanoidBody body = BuildHumanoidBody(root);
  // Bends one elbow so that the mesh is skinned in a pose other than the one it was built in.
  body.animator->GetBoneTransform(HumanBodyBones::RightLowerArm)->SetLocalEulerAngles({-60, 0, 0});
  // Handing the result to DoNotOptimize keeps the compiler from dropping work whose output is
  // otherwise unused.
  for (auto _ : state) benchmark::DoNotOptimize(body.renderer->Skin().positions.data());
  state.counters["vertices"] = static_cast<double>(body.renderer->sharedMesh->mesh.vertexCount());
}
BENCHMARK(BM_SkinOneCharacterOnCpu)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace carcity

BENCHMARK_MAIN();
