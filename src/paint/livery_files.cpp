#include "paint/livery_files.h"

namespace carcity {

std::filesystem::path LiveryFolder(const std::filesystem::path& dataFolder) {
  return dataFolder / "Livery";
}

std::string LiveryFileName(int car, int slot) {
  return "Livery_" + std::to_string(car) + std::to_string(slot) + ".png";
}

std::filesystem::path LiveryFile(const std::filesystem::path& dataFolder, int car, int slot) {
  return LiveryFolder(dataFolder) / LiveryFileName(car, slot);
}

}  // namespace carcity
