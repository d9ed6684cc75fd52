#pragma once
// Moving between scenes: the loading screen with its progress bar, restart and change of scene on
// a key, and quitting on a key.
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/input/key_code.h"

namespace carcity {

class Image;

class LoadingScreen : public Component {
  CARCITY_COMPONENT(LoadingScreen)

 public:
  std::shared_ptr<AsyncOperation> async;
  Ref<Image> LoadingBar;
  Ref<GameObject> LoadingScreenUI;

  // Starts the timed load on this component (the by-name form takes the scene name).
  void LoadScene(const std::string& SceneName);

 private:
  Routine Loading(std::string SceneName);
};

// A button's way to another scene: Load() loads `scene` by name.
class SceneButton : public Component {
  CARCITY_COMPONENT(SceneButton)

 public:
  std::string scene;
  void Load();
};

class RestartScene : public Component {
  CARCITY_COMPONENT_NO_METHODS(RestartScene)

 public:
  KeyCode RestartKey = KeyCode::R;
  std::string Scene;
  void Update() override;
};

class ChangeSceneWithReturn : public Component {
  CARCITY_COMPONENT_NO_METHODS(ChangeSceneWithReturn)

 public:
  std::string scene;
  void Update() override;
};

class Quit : public Component {
  CARCITY_COMPONENT_NO_METHODS(Quit)

 public:
  KeyCode esc = KeyCode::None;
  void Update() override;
};

}  // namespace carcity
