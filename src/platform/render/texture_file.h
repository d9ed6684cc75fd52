#pragma once
// Textures from PNG files, ready to go on a material.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/texture.h"

namespace carcity {

// The image of a PNG file, named after the file; null (with the reason in `err`) when the file
// is missing, unreadable or not a PNG.
std::shared_ptr<Texture2D> LoadTexture(const std::filesystem::path& file,
                                       std::string* err = nullptr);

}  // namespace carcity
