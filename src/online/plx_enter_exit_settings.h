#pragma once
// The enter/exit settings asset, loaded once from the resources under "Plx_EnterExitSettings"
// and then kept by the World.
#include <memory>

#include "platform/input/key_code.h"

namespace carcity {

class World;

struct Plx_EnterExitSettings {
  static constexpr const char* kResourceName = "Plx_EnterExitSettings";

  bool enableEnterExit_Tarn = false;  // carried by the asset; nothing reads it
  KeyCode enterExitVehicleKB = KeyCode::E;
  bool keepEnginesAlive = true;
  float enterExitSpeedLimit = 20;  // km/h: getting out is refused above it

  // The World's settings: the resource of that name, loaded on first use (the defaults, with one
  // log line, when the resources have none).
  static const Plx_EnterExitSettings& Instance(World& world);
};

// Registers the game's settings asset under its resource name.
void RegisterEnterExitSettings(World& world, std::shared_ptr<Plx_EnterExitSettings> settings = {});

}  // namespace carcity
