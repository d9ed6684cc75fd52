/*
 * Builds the path of a livery PNG from the data folder, car and slot, and reads and writes the
 * images there.
 */
#include "paint/livery_files.h"

#include <system_error>

#include "platform/render/png_codec.h"

namespace carcity {

std::filesystem::path LiveryFolder(const std::filesystem::path& dataFolder) {
  return dataFolder / "Livery";
}

// The slot must stay a single digit for names to be unique: car 1 with slot 12 and car 11 with
// slot 2 would both give Livery_112.png.
std::string LiveryFileName(int car, int slot) {
  return "Livery_" + std::to_string(car) + std::to_string(slot) + ".png";
}

std::filesystem::path LiveryFile(const std::filesystem::path& dataFolder, int car, int slot) {
  return LiveryFolder(dataFolder) / LiveryFileName(car, slot);
}

std::shared_ptr<Texture2D> LoadLiveryImage(const std::filesystem::path& file, std::string* err) {
  std::optional<Texture2D> image = LoadPng(file, err, kMaxLiverySide);
  if (!image) return nullptr;
  auto texture = std::make_shared<Texture2D>(std::move(*image));
  texture->name = file.filename().string();
  return texture;
}

bool SaveLiveryImage(const std::filesystem::path& file, const Texture2D& image, std::string* err) {
  std::error_code ec;
  // A folder that already exists is no error here, so `ec` is set only when the folder really
  // cannot be made.
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    if (err) *err = "cannot create " + file.parent_path().string() + ": " + ec.message();
    return false;
  }
  return SavePng(file, image, err, PngEncoding::Fast);
}

}  // namespace carcity
