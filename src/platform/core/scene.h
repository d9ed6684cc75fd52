#pragma once
// Scenes, registered by build index and name with a builder that creates their objects in code.
#include <functional>
#include <string>

namespace carcity {

class World;
class Scene;

using SceneBuilder = std::function<void(World&, Scene&)>;

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool isLoaded = true;

 private:
  std::string name_;
  int buildIndex_;
};

// Progress of an asynchronous scene load; the switch happens once progress reaches 0.9 and
// allowSceneActivation is set.
struct AsyncOperation {
  float progress = 0;
  bool isDone = false;
  bool allowSceneActivation = true;
};

}  // namespace carcity
