#pragma once
// Where painted liveries are kept: "Livery/Livery_<car><slot>.png" inside the data folder. The
// car and slot numbers are written in decimal one after the other, with no separator (car 3,
// slot 2 is Livery_32.png; car 12, slot 0 is Livery_120.png; a negative slot keeps its sign).
// Stored livery numbers 99..104 stand for the saved slots 0..5.
#include <filesystem>
#include <string>

namespace carcity {

inline constexpr int kFirstSavedLivery = 99;
inline constexpr int kSavedLiverySlots = 6;

// True for the stored livery numbers that name a saved slot (99..104).
inline bool IsSavedLivery(int number) {
  return number >= kFirstSavedLivery && number < kFirstSavedLivery + kSavedLiverySlots;
}
inline int SavedLiverySlot(int number) {
  return number - kFirstSavedLivery;
}

std::filesystem::path LiveryFolder(const std::filesystem::path& dataFolder);
std::string LiveryFileName(int car, int slot);
std::filesystem::path LiveryFile(const std::filesystem::path& dataFolder, int car, int slot);

}  // namespace carcity
