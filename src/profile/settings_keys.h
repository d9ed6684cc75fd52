#pragma once
// The keys of the settings store, formed in one place. `car` is the garage car number, `name` a
// car's configured name text, `i` a part index or upgrade level.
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
