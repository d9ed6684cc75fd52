/*
 * Decodes a PNG through LoadPng, moves the pixels into a shared texture and names it after the
 * file, extension included but without its folder.
 */
#include "platform/render/texture_file.h"

#include "platform/render/png_codec.h"

namespace carcity {

std::shared_ptr<Texture2D> LoadTexture(const std::filesystem::path& file, std::string* err) {
  std::optional<Texture2D> image = LoadPng(file, err);
  if (!image) return nullptr;
  auto texture = std::make_shared<Texture2D>(std::move(*image));
  texture->name = file.filename().string();
  return texture;
}

}  // namespace carcity
