#pragma once
// The enter/exit layer's six events and the vehicle platform's shared state, one set per World
// (the game's single instances live in the World, never in process-wide statics).
#include <functional>
#include <map>
#include <string>

#include "platform/core/ref.h"

namespace carcity {

class World;
class Text;
class VehicleController;
class CarCameraRig;
class Plx_EnterExitPlayer;
class Plx_EnterExitVehicle;
class Plx_EnterExitCharacterUICanvas;

// A multicast event: listeners by token, called in the order they subscribed. A listener removed
// while the event runs is not called afterwards.
template <class... Args>
class PlxEvent {
 public:
  using Handler = std::function<void(Args...)>;
  int Subscribe(Handler h) {
    handlers_[++next_] = std::move(h);
    return next_;
  }
  void Unsubscribe(int token) { handlers_.erase(token); }
  void Raise(Args... args) {
    for (int token = 0;;) {
      auto it = handlers_.upper_bound(token);
      if (it == handlers_.end()) break;
      token = it->first;
      Handler h = it->second;  // a copy: the handler may unsubscribe itself
      h(args...);
    }
  }
  size_t size() const { return handlers_.size(); }

 private:
  std::map<int, Handler> handlers_;
  int next_ = 0;
};

struct PlxEvents {
  PlxEvent<Plx_EnterExitPlayer*> OnPlxPlayerSpawned;
  PlxEvent<Plx_EnterExitPlayer*> OnPlxPlayerDestroyed;
  PlxEvent<Plx_EnterExitPlayer*, Plx_EnterExitVehicle*> OnPlxPlayerEnteredAVehicle;
  PlxEvent<Plx_EnterExitPlayer*, Plx_EnterExitVehicle*> OnPlxPlayerExitedFromAVehicle;
  PlxEvent<Plx_EnterExitVehicle*> OnPlxVehicleSpawned;
  PlxEvent<Plx_EnterExitCharacterUICanvas*> OnPlxPlayerCanvasSpawned;

  static PlxEvents& Of(World& world);
};

// What the enter/exit layer asks of the vehicle platform beyond one car's controller: the car
// the local player drives, the on-screen info label, whether the phone controls are on, and the
// event of a new car camera rig.
struct VehiclePlatform {
  Ref<VehicleController> activePlayerVehicle;
  Ref<Text> infoLabel;
  bool mobileInput = false;
  PlxEvent<CarCameraRig*> OnCameraSpawned;

  // Shows a line on the info label for `seconds` (the label keeps the last line until then).
  void ShowInfo(World& world, const std::string& text, float seconds);
  std::string infoText;  // the line shown now
  double infoUntil = 0;

  static VehiclePlatform& Of(World& world);
};

}  // namespace carcity
