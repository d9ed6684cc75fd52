#pragma once
// One running game: the World with its stored state, renderer, input, audio and scenes, and the
// loop that steps it (windowed in real time, headless with a fixed step).
#include <memory>
#include <string>

#include "app/lib/options.h"
#include "platform/core/frame_clock.h"
#include "platform/core/world.h"

namespace carcity {

class ScriptedInputSource;
class RecordingInputSource;
class RenderSystem;
class Font;
class Window;
namespace net {
class EmbeddedServer;
}

class Game {
 public:
  explicit Game(GameOptions options);
  ~Game();

  // Sets everything up and loads the start scene. False, with a message, when the game cannot
  // run at all (no window could be opened, the start scene does not exist).
  bool Init(std::string* error);
  // The main loop as the options ask; the process exit status.
  int Run();
  // One frame: fixed 1/60 s headless (so runs are repeatable), measured time windowed.
  void Step();
  // Draws the current frame (headless too) and saves it as PNG.
  bool SaveScreenshot(const std::string& path, std::string* error);

  World& world() { return *world_; }
  const GameOptions& options() const { return options_; }
  // The scripted input of a --script run; null otherwise.
  ScriptedInputSource* scripted() { return scripted_; }
  static constexpr float kFixedFrame = 1.f / 60.f;

 private:
  GameOptions options_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<net::EmbeddedServer> server_;  // when no --server was given
  std::shared_ptr<Font> font_;
  RenderSystem* render_ = nullptr;
  ScriptedInputSource* scripted_ = nullptr;
  RecordingInputSource* recorder_ = nullptr;
  FrameClock frameClock_;  // real time between frames of a played game
};

}  // namespace carcity
