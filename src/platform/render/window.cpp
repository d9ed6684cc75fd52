/*
 * Opens an SDL window with an OpenGL context and wraps the SDL calls that act on them. Create
 * starts the video subsystem, sets the context attributes, opens the window and makes the context,
 * undoing the finished steps if a later one fails. The Window object then owns both handles, and
 * its destructor releases them in reverse order.
 */
#include "platform/render/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

namespace carcity {

std::unique_ptr<Window> Window::Create(Log& log, const WindowOptions& o, std::string* err) {
  auto fail = [&](std::string why) -> std::unique_ptr<Window> {
    log.Write("window: " + why);
    if (err) *err = why;
    return nullptr;
  };
  // SDL counts subsystem starts, so one that succeeds needs exactly one SDL_QuitSubSystem, either
  // on a failure path below or in the destructor.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("no video: ") + SDL_GetError());
  // SDL uses these attributes when it creates the window and context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(o.width, 1), std::max(o.height, 1), flags);
  if (!w) {
    // The error text is copied before the clean-up, whose own SDL calls could replace it.
    std::string why = std::string("cannot open: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(w);
  if (!ctx) {
    std::string why = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  // The swap interval and glGetString both act on the current context, so this has to come first.
  SDL_GL_MakeCurrent(w, ctx);
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
  log.Write(std::string("window: OpenGL ") +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return std::unique_ptr<Window>(new Window(log, w, ctx));
}

Window::~Window() {
  // The context goes before the window it was made for, and the video subsystem last.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::width() const {
  int w = 0, h = 0;
  // On a screen with two pixels per window unit, a window 1280 units wide gives 2560 here.
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void Window::SetSize(int width, int height) {
  // Takes window units, not the pixels that width() and height() return, and raises sizes below 1
  // to 1.
  SDL_SetWindowSize(window_, std::max(width, 1), std::max(height, 1));
}

void Window::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    log_.Write(std::string("window: full screen switch failed: ") + SDL_GetError());
}

bool Window::fullscreen() const {
  // The desktop full screen flag includes this bit, so the test is true for that mode as well.
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetTitle(const std::string& title) {
  SDL_SetWindowTitle(window_, title.c_str());
}

void Window::SetVsync(bool on) {
  // Applies to whichever context is current on the calling thread, so this window's should be
  // current.
  SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::SetCursor(bool locked, bool visible) {
  // A failure is logged only when locking was asked for; a failed unlock passes silently. The
  // visibility below is set either way.
  if (SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE) != 0 && locked)
    log_.Write(std::string("the mouse cursor could not be locked: ") + SDL_GetError());
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void Window::Present() {
  SDL_GL_SwapWindow(window_);
}

void Window::MakeCurrent() {
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

}  // namespace carcity
