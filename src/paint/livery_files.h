#pragma once
// Where painted liveries are kept: "Livery/Livery_<car><slot>.png" inside the data folder. The
// car and slot numbers are written in decimal one after the other, with no separator (car 3,
// slot 2 is Livery_32.png; car 12, slot 0 is Livery_120.png; a negative slot keeps its sign).
// Stored livery numbers 99..104 stand for the saved slots 0..5.
#include <filesystem>
#include <memory>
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

// Livery images are at most this many pixels on a side; a larger one is refused from its header.
inline constexpr int kMaxLiverySide = 4096;
// The canvas that saved liveries are painted on and written from.
inline constexpr int kLiveryCanvasSize = 1024;

class Texture2D;
// The image of a livery file, or null with the reason in `err` (missing, unreadable, not a PNG,
// or larger than kMaxLiverySide). An edited file is taken as it is, whatever its size.
std::shared_ptr<Texture2D> LoadLiveryImage(const std::filesystem::path& file, std::string* err);
// Writes `image` as an 8-bit RGBA PNG through a temporary file renamed over `file` (so an
// interrupted save leaves the previous file whole), creating the folder first.
bool SaveLiveryImage(const std::filesystem::path& file, const Texture2D& image, std::string* err);

}  // namespace carcity
