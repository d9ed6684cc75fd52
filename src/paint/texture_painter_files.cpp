// The livery painter's merge, save and load (file names in livery_files.h).
#include <filesystem>

#include "paint/change_color.h"
#include "paint/livery_files.h"
#include "paint/texture_painter.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"
#include "platform/render/scene_render.h"
#include "platform/ui/text.h"

namespace carcity {

// The slot is stored with 99 added, so slot 1 is kept as 100, and back() takes the 99 off again.
// The cursor is hidden before the merge starts because the canvas camera sees it and would draw it
// into the livery.
void TexturePainter::SaveLivery(int slot) {
  StoreLiveryNumber(slot + 99);
  SetCursorActive(false);
  StartCoroutine(SaveTexture(slot));
}

void TexturePainter::ShowCursor() {
  saving = false;
}

Routine TexturePainter::SaveTexture(int slot) {
  co_await Seconds{0.2f};
  brushCounter = 0;
  // The canvas as it is now (decals placed this frame included), read into a plain image.
  std::shared_ptr<Texture2D> image;
  if (canvasTexture) {
    if (canvasCam) RenderCameraNow(world(), *canvasCam);
    image = std::make_shared<Texture2D>(ReadPixels(*canvasTexture));
    image->name = "Livery_" + std::to_string(CarIndex) + std::to_string(slot);
  }
  // The merged image becomes the square behind the decals, so the picture stays the same once the
  // sprites are destroyed. The canvas has to be read before that, or the image would lack them.
  if (baseMaterial && image) baseMaterial->SetMainTexture(image);
  if (brushContainer) {
    Transform* c = brushContainer->transform();
    for (int i = 0; i < c->childCount(); ++i) world().Destroy(c->GetChild(i)->gameObject());
  }
  if (image) StartCoroutine(SaveTextureToFile(image, slot));
  // ShowCursor only lets taps place decals again; the cursor object itself comes back in
  // SaveTextureToFile.
  Invoke("ShowCursor", 0.1f);
}

// The image is taken by value so that the coroutine keeps it alive across its waits.
Routine TexturePainter::SaveTextureToFile(std::shared_ptr<Texture2D> image, int slot) {
  brushCounter = 0;
  std::filesystem::path file = LiveryFile(world().dataFolder, CarIndex, slot);
  std::string err;
  bool written = SaveLiveryImage(file, *image, &err);
  SetCursorActive(true);
  if (!written) {
    // The merged image stays the canvas base; reloading the older file would throw it away.
    world().log().Write("Livery painter: could not save " + file.string() + ": " + err);
    co_return;
  }
  co_await Seconds{0.5f};
  LoadLivery(StoredLiveryNumber() - 99);
  if (MessageText) StartCoroutine(SavedTextAnimation("SAVED!", 2.f));
  co_await NextFrame{};
}

void TexturePainter::LoadLivery(int slot) {
  // With an error code these checks report failure instead of throwing. A missing folder or file
  // ends the load silently, with the car's material and the stored number untouched.
  std::error_code ec;
  std::filesystem::path folder = LiveryFolder(world().dataFolder);
  std::filesystem::path file = LiveryFile(world().dataFolder, CarIndex, slot);
  if (!std::filesystem::is_directory(folder, ec) || !std::filesystem::is_regular_file(file, ec))
    return;
  std::string err;
  std::shared_ptr<Texture2D> image = LoadLiveryImage(file, &err);
  if (!image) {
    world().log().Write("Livery painter: " + file.string() + " could not be read: " + err);
    return;
  }
  if (CarIndex >= 0 && CarIndex < static_cast<int>(CarMaterial.size()) &&
      CarMaterial[static_cast<size_t>(CarIndex)])
    CarMaterial[static_cast<size_t>(CarIndex)]->SetMainTexture(image);
  // Stored only after the image was read, so a failed load leaves back() pointing at the earlier
  // livery.
  StoreLiveryNumber(slot + 99);
  StartCoroutine(UpdateMaterials());
  if (MessageText) StartCoroutine(SavedTextAnimation("LOADED!", 1.5f));
}

void TexturePainter::back() {
  LoadLivery(StoredLiveryNumber() - 99);
}

Routine TexturePainter::SavedTextAnimation(std::string text, float seconds) {
  if (!MessageText) co_return;
  MessageText->SetText(text);
  MessageText->gameObject()->SetActive(true);
  co_await Seconds{seconds};
  // Tested again because the text may have been destroyed during the wait.
  if (MessageText) MessageText->gameObject()->SetActive(false);
}

}  // namespace carcity
