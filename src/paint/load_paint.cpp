/*
 * Reads the look stored under this car's number and writes it into the car's materials in a single
 * pass at start. Each material is optional and handled separately, so a missing one does not stop
 * the others. Values never stored fall back to the defaults given in each call.
 */
#include "paint/load_paint.h"

#include <filesystem>

#include "paint/livery_files.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/texture_file.h"
#include "profile/prefs.h"
#include "profile/settings_keys.h"

namespace carcity {

void LoadPaint::Start() {
  SettingsStore& p = Prefs(world());
  auto f = [&](std::string_view suffix, float def) {
    return p.GetFloat(keys::CarKey(CarNumber, suffix), def);
  };
  if (Body) {
    Body->SetColor("_Color", {f(keys::RedMat, 0), f(keys::GreenMat, 0), f(keys::BlueMat, 0), 1});
    Body->SetFloat("_Glossiness", f(keys::GlossMat, 0.95f));
    Body->SetFloat("_Metallic", f(keys::MetalMat, 0));
    int livery = p.GetInt(keys::CarKey(CarNumber, keys::Livery), 0);
    // Built-in numbers index the Livery list, while 99..104 name a painted file: car 3 with stored
    // number 101 uses slot 2, Livery_32.png. A number outside both ranges, or an empty list entry,
    // leaves the body's present texture.
    if (!IsSavedLivery(livery)) {
      if (livery >= 0 && livery < static_cast<int>(Livery.size()) &&
          Livery[static_cast<size_t>(livery)])
        Body->SetMainTexture(Livery[static_cast<size_t>(livery)]);
    } else {
      std::error_code ec;
      std::filesystem::path file =
          LiveryFile(world().dataFolder, CarNumber, SavedLiverySlot(livery));
      // A slot with no file keeps the present texture without a log line; only a file that exists
      // but fails to load is reported.
      if (std::filesystem::is_regular_file(file, ec)) {
        std::string err;
        if (auto texture = LoadTexture(file, &err))
          Body->SetMainTexture(texture);
        else
          world().log().Write("Paint: " + file.string() + " could not be read: " + err);
      }
    }
  }
  if (Glass)
    Glass->SetColor(
        "_Color", {f(keys::GlassR, 0), f(keys::GlassG, 0), f(keys::GlassB, 0), f(keys::GlassA, 1)});
  if (Rim)
    Rim->SetColor("_Color", {f(keys::Wheel1R, 1), f(keys::Wheel1G, 1), f(keys::Wheel1B, 1), 1});
  if (Neon) Neon->SetColor("_Color", {f(keys::NeonR, 0), f(keys::NeonG, 0), f(keys::NeonB, 0), 1});
  // The plate number is stored under a KeyCar key, not a CarKey one like the values above.
  int plate = p.GetInt(keys::KeyCar(keys::Plate, CarNumber), 0);
  if (Plate && plate >= 0 && plate < static_cast<int>(Plates.size()) &&
      Plates[static_cast<size_t>(plate)])
    Plate->SetMainTexture(Plates[static_cast<size_t>(plate)]);
}

}  // namespace carcity
