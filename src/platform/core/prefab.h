#pragma once
// Templates and resources. A Prefab is a named factory for an object hierarchy; Resources maps
// paths to prefabs and to shared assets (textures, clips, settings assets).
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace carcity {

class World;
class GameObject;

struct Prefab {
  std::string name;
  // Builds the hierarchy and returns its root (created in the World's active scene).
  std::function<GameObject*(World&)> build;
};

class Resources {
 public:
  void AddPrefab(const std::string& path, Prefab p) { prefabs_[path] = std::make_shared<Prefab>(std::move(p)); }
  std::shared_ptr<const Prefab> LoadPrefab(std::string_view path) const {
    auto it = prefabs_.find(path);
    return it == prefabs_.end() ? nullptr : it->second;
  }
  template <class T>
  void Add(const std::string& path, std::shared_ptr<T> asset) { assets_[path] = std::move(asset); }
  // The asset at `path` when it is of type T, else nullptr.
  template <class T>
  std::shared_ptr<T> Load(std::string_view path) const {
    auto it = assets_.find(path);
    if (it == assets_.end()) return nullptr;
    if (auto* p = std::any_cast<std::shared_ptr<T>>(&it->second)) return *p;
    return nullptr;
  }

 private:
  std::map<std::string, std::shared_ptr<Prefab>, std::less<>> prefabs_;
  std::map<std::string, std::any, std::less<>> assets_;
};

}  // namespace carcity
