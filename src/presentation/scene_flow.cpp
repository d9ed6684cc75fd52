/*
 * Starts scene loads from buttons, keys or a coroutine that shows progress, and quits on a key.
 * The key-driven components share Pressed, which reacts only on the frame a key goes down.
 */
#include "presentation/scene_flow.h"

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/image.h"

namespace carcity {

CARCITY_METHODS(LoadingScreen, .Add("LoadScene", &LoadingScreen::LoadScene))
CARCITY_METHODS(SceneButton, .Add("Load", &SceneButton::Load))

void SceneButton::Load() {
  world().LoadScene(scene);
}

namespace {

// KeyCode::None means unassigned and never fires, so Quit does nothing until esc is set.
bool Pressed(World& w, KeyCode k) {
  Input* in = w.service<Input>();
  return in && k != KeyCode::None && in->GetKeyDown(k);
}

}  // namespace

void LoadingScreen::LoadScene(const std::string& SceneName) {
  StartCoroutine(Loading(SceneName));
}

// The name is taken by value because the coroutine can outlive the caller's string.
Routine LoadingScreen::Loading(std::string SceneName) {
  async = world().LoadSceneAsync(SceneName);
  if (LoadingScreenUI) LoadingScreenUI->SetActive(true);
  if (!async) co_return;  // not in the build: the World has logged it
  while (!async->isDone) {
    if (LoadingBar) LoadingBar->fillAmount = async->progress;
    co_await NextFrame{};
  }
}

void RestartScene::Update() {
  if (Pressed(world(), RestartKey)) world().LoadScene(Scene);
}

void ChangeSceneWithReturn::Update() {
  if (Pressed(world(), KeyCode::Return)) world().LoadScene(scene);
}

void Quit::Update() {
  if (Pressed(world(), esc)) world().Quit();
}

}  // namespace carcity
