#pragma once
// The screen of one World: size, full screen and quality level. A service of the World; the
// window backend applies changes and reports resizes back here.
#include <functional>

namespace carcity {

struct Screen {
  int width = 1280;
  int height = 720;
  bool fullScreen = false;
  int qualityLevel = 0;
  float dpi = 96.f;
  bool mobile = false;  // the phone layout with on-screen controls (--mobile)
  // Set by the window backend; called when the game asks for another size or mode.
  std::function<void(int width, int height, bool fullScreen)> applyResolution;
  std::function<void(int level)> applyQuality;
  // The mouse cursor: locked (it stays in the window and only its moves count) and shown.
  bool cursorLocked = false;
  bool cursorVisible = true;
  std::function<void(bool locked, bool visible)> applyCursor;
  // Frames a second the game aims at in a played window; 0 or less: as fast as it goes.
  int targetFrameRate = -1;

  void SetResolution(int w, int h, bool full) {
    width = w;
    height = h;
    fullScreen = full;
    if (applyResolution) applyResolution(w, h, full);
  }
  void SetCursor(bool locked, bool visible) {
    cursorLocked = locked;
    cursorVisible = visible;
    if (applyCursor) applyCursor(locked, visible);
  }
  void SetQualityLevel(int level) {
    qualityLevel = level;
    if (applyQuality) applyQuality(level);
  }
};

}  // namespace carcity
