#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context. The window does not read events; the
// caller pumps SDL's event queue (the input layer does) and tells the window about resizes only
// through SDL itself, so nothing here consumes an event.
#include <memory>
#include <string>

#include "platform/core/log.h"

struct SDL_Window;

namespace carcity {

struct WindowOptions {
  std::string title = "carcity";
  int width = 1280, height = 720;
  bool fullscreen = false;  // desktop-sized, borderless
  bool resizable = true;
  bool vsync = true;
  bool hidden = false;  // for tests: a window that is never shown
};

class Window {
 public:
  // Null, with a log line and `err` set, when SDL's video or an OpenGL 3.3 core context cannot
  // be had (no display, no driver).
  static std::unique_ptr<Window> Create(Log& log, const WindowOptions& options = {},
                                        std::string* err = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdl() const { return window_; }
  // Size of the drawable area in pixels (may differ from the window size on high-density screens).
  int width() const;
  int height() const;
  // The window size for windowed mode; in full screen it applies when leaving it.
  void SetSize(int width, int height);
  void SetFullscreen(bool fullscreen);
  bool fullscreen() const;
  void SetTitle(const std::string& title);
  void SetVsync(bool on);
  // The mouse cursor: locked (held in the window; moves still arrive) and shown or hidden.
  void SetCursor(bool locked, bool visible);
  // Shows the frame drawn into the default framebuffer.
  void Present();
  // Makes this window's context current on the calling thread.
  void MakeCurrent();

 private:
  Window(Log& log, SDL_Window* window, void* context)
      : log_(log), window_(window), context_(context) {}
  Log& log_;
  SDL_Window* window_;
  void* context_;
};

}  // namespace carcity
