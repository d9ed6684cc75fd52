#pragma once
// The keys of the settings store, formed in one place. `car` is the garage car number, `name` a
// car's configured name text, `i` a part index or upgrade level.
#include <array>
#include <string>
#include <string_view>

namespace carcity::keys {

inline constexpr std::string_view Money = "Money";
inline constexpr std::string_view CarSelected = "CarSelected";

inline std::string CarUnlocked(int car) {
  return std::to_string(car) + "CarUnlocked";
}
inline std::string TrackUnlocked(int track) {
  return std::to_string(track) + "TrackUnlocked";
}
inline std::string TrackScore(int track) {
  return std::to_string(track) + "TrackScore";
}
inline std::string Life(std::string_view name) {
  return std::string(name) + "_Life";
}

// Body parts: bought flag <name>_<Category>_<i>, fitted index <car><Category>Selected.
inline std::string PartBought(std::string_view name, std::string_view category, int i) {
  return std::string(name) + "_" + std::string(category) + "_" + std::to_string(i);
}
inline std::string PartSelected(int car, std::string_view selectedSuffix) {
  return std::to_string(car) + std::string(selectedSuffix);
}
// The category words of both, in the body-part shop's category order (front bumper .. wheels).
inline constexpr std::array<std::string_view, 7> PartWords = {
    "FrontBumper", "RearBumper", "SideSkirt", "Hood", "Roof", "Spoiler", "Wheels"};
inline constexpr std::array<std::string_view, 7> PartSelectedWords = {
    "FrontBumperSelected", "RearBumperSelected", "SideSkirtSelected", "HoodSelected",
    "RoofSelected",        "SpoilerSelected",    "WheelSelected"};

// Performance: bought flag <name><unlockedInfix><i>, fitted level <car><levelInfix>.
inline std::string LevelBought(std::string_view name, std::string_view unlockedInfix, int i) {
  return std::string(name) + std::string(unlockedInfix) + std::to_string(i);
}
inline std::string LevelSelected(int car, std::string_view levelInfix) {
  return std::to_string(car) + std::string(levelInfix);
}
inline std::string Stat(std::string_view name, std::string_view suffix) {
  return std::string(name) + std::string(suffix);
}
// The infixes of both, in the performance shop's category order (engine, turbo, brake, clutch,
// nitrous). The clutch's bought flag is spelled "_ClutchUnloked_" by writer and reader alike.
inline constexpr std::array<std::string_view, 5> LevelUnlockedWords = {
    "_EngineUnlocked_", "_TurboUnlocked_", "_BrakeUnlocked_", "_ClutchUnloked_", "_N2OUnlocked_"};
inline constexpr std::array<std::string_view, 5> LevelSelectedWords = {
    "_EngineLevelSelected_", "_TurboLevelSelected_", "_BrakeLevelSelected_",
    "_ClutchLevelSelected_", "_N2OLevelSelected_"};
// Stat suffixes: horsepower, torque (turbo, clutch and nitrous all write it), brake torque.
inline constexpr std::string_view EngineStats = "_EngineStats";
inline constexpr std::string_view TurboStats = "_TurboStats";
inline constexpr std::string_view BrakeStats = "_BrakeStats";

// Suspension details, under the car's name: <name>_FrontCamber ...
inline constexpr std::string_view FrontCamber = "_FrontCamber";
inline constexpr std::string_view BackCamber = "_BackCamber";
inline constexpr std::string_view FrontOffset = "_FrontOffset";
inline constexpr std::string_view BackOffset = "_BackOffset";
inline constexpr std::string_view FrontHeight = "_FrontHeight";
inline constexpr std::string_view BackHeight = "_BackHeight";

// Keys with the car number first: <car><suffix> ("3RedMat").
inline std::string CarKey(int car, std::string_view suffix) {
  return std::to_string(car) + std::string(suffix);
}
// Keys with the car number last: <prefix><car> ("Plate3").
inline std::string KeyCar(std::string_view prefix, int car) {
  return std::string(prefix) + std::to_string(car);
}
// Keys under a car's name: <name><suffix> ("Car2_FrontCamber").
inline std::string NameKey(std::string_view name, std::string_view suffix) {
  return std::string(name) + std::string(suffix);
}

// Paint, neon and liveries, with the car number first: CarKey(car, RedMat) is "3RedMat".
inline constexpr std::string_view RedMat = "RedMat";
inline constexpr std::string_view GreenMat = "GreenMat";
inline constexpr std::string_view BlueMat = "BlueMat";
inline constexpr std::string_view GlossMat = "GlossMat";
inline constexpr std::string_view MetalMat = "MetalMat";
inline constexpr std::string_view Livery = "Livery";
inline constexpr std::string_view GlassR = "GlassR";
inline constexpr std::string_view GlassG = "GlassG";
inline constexpr std::string_view GlassB = "GlassB";
inline constexpr std::string_view GlassA = "GlassA";
inline constexpr std::string_view NeonR = "neonR";
inline constexpr std::string_view NeonG = "neonG";
inline constexpr std::string_view NeonB = "neonB";
inline constexpr std::string_view PulseSpeed = "PulseSpeed";
inline constexpr std::string_view Wheel1R = "wheel1R";
inline constexpr std::string_view Wheel1G = "wheel1G";
inline constexpr std::string_view Wheel1B = "wheel1B";
inline constexpr std::string_view SmokeR = "smokeR";
inline constexpr std::string_view SmokeG = "smokeG";
inline constexpr std::string_view SmokeB = "smokeB";
// Plates and the windshield decal, with the car number last: KeyCar(Plate, car) is "Plate3".
inline constexpr std::string_view Plate = "Plate";
inline constexpr std::string_view PlateText = "Plate_Text";
inline constexpr std::string_view WindShieldDecal = "WindShield_Decal";

// Options and music.
inline constexpr std::string_view Resolution = "Resolution";
inline constexpr std::string_view DPIfactor = "DPIfactor";
inline constexpr std::string_view Quality = "Quality";
inline constexpr std::string_view FullScreen = "FullScreen";
inline constexpr std::string_view Bloom = "Bloom";
inline constexpr std::string_view PLayerName = "PLayerName";
inline constexpr std::string_view TuningIndex = "TuningIndex";
inline constexpr std::string_view RaceIndex = "RaceIndex";
inline constexpr std::string_view MusicVolume = "MusicVolume";

}  // namespace carcity::keys
