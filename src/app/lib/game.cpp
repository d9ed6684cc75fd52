/*
 * Builds a World from the options, gives it services and backends, loads the start scene and steps
 * it until the run ends. Init has to succeed before Step, Run or SaveScreenshot, because they use
 * what it installs. A windowed run gets the OpenGL renderer and SDL input, a headless one the
 * headless renderer and a scripted source. Run calls Step in a loop, while a script calls Step
 * from its own commands. The options also decide whether a frame lasts a fixed or a measured time.
 */
#include "app/lib/game.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/lib/input_lines.h"
#include "content/scenes.h"
#include "platform/audio/audio_system.h"
#include "platform/core/screen.h"
#include "platform/core/wall_clock.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/input/sdl_input_source.h"
#include "platform/net/server.h"
#include "platform/net/world_link.h"
#include "platform/render/font.h"
#include "platform/render/headless_renderer.h"
#include "platform/render/opengl.h"
#include "platform/render/png_codec.h"
#include "platform/render/scene_render.h"
#include "platform/render/window.h"
#include "platform/store/data_folder.h"
#include "platform/store/open_settings_store.h"
#include "platform/ui/ui_system.h"

namespace carcity {

Game::Game(GameOptions options) : options_(std::move(options)), world_(std::make_unique<World>()) {}

// Members would otherwise be destroyed in reverse order of declaration, which frees the server and
// the window before the World. The explicit resets turn that round.
Game::~Game() {
  // Objects go before the backends they use; the room server after its last client.
  world_.reset();
  server_.reset();
  window_.reset();
}

bool Game::Init(std::string* error) {
  World& w = *world_;
  w.log().SetEcho(true);
  w.headless = options_.headless;
  // A headless, scripted or counted run shows the same date and time every run.
  if (options_.headless || !options_.script.empty() || options_.frames >= 0)
    WallClockOf(w).Fix(WallClock::kScriptedInstant);

  // Stored state.
  w.dataFolder = ResolveDataFolder(options_.dataDir);
  EnsureFolder(w.dataFolder, w.log());
  std::shared_ptr<SettingsStore> store = OpenSettingsStore(w.dataFolder, w.log());
  w.SetService<SettingsStore>(store);

  // Starts with the size asked for; a windowed run replaces it below with the size the window
  // really has.
  auto screen = std::make_shared<Screen>();
  screen->width = options_.width;
  screen->height = options_.height;
  screen->mobile = options_.mobile;
  w.SetService<Screen>(screen);
  font_ = std::make_shared<Font>(w.log());
  w.SetService<Font>(font_);

  // Rendering and input.
  std::shared_ptr<Renderer> renderer;
  std::unique_ptr<InputSource> source;
  if (options_.headless) {
    renderer = std::make_shared<HeadlessRenderer>(w.log(), *font_, options_.width, options_.height);
  } else {
    WindowOptions wo;
    wo.width = options_.width;
    wo.height = options_.height;
    std::string err;
    window_ = Window::Create(w.log(), wo, &err);
    if (!window_) {
      *error = "no window could be opened (" + err + "); try --headless";
      return false;
    }
    auto gl = CreateOpenGlRenderer(*window_, w.log(), *font_);
    if (!gl) {
      *error = "the OpenGL renderer could not start on this display; try --headless";
      return false;
    }
    renderer = std::shared_ptr<Renderer>(std::move(gl));
    screen->width = window_->width();
    screen->height = window_->height();
    // The callbacks are stored inside the Screen, so they capture plain pointers: a shared_ptr to
    // the Screen held there would keep it alive for ever. The window pointer holds until window_
    // is reset, which the destructor does after the World is gone.
    Window* win = window_.get();
    Screen* scr = screen.get();
    screen->applyResolution = [win, scr](int width, int height, bool full) {
      win->SetFullscreen(full);
      // A size is set only outside fullscreen. The Screen then reads back what the window has,
      // which need not be what was asked for.
      if (!full) win->SetSize(width, height);
      scr->width = win->width();
      scr->height = win->height();
    };
    screen->applyCursor = [win](bool locked, bool visible) { win->SetCursor(locked, visible); };
  }
  if (!options_.script.empty()) {
    auto s = std::make_unique<ScriptedInputSource>();
    // Kept as a plain pointer because ownership moves on into `source` and then to InstallInput.
    // Script commands queue their events through it.
    scripted_ = s.get();
    if (window_) {
      // The window's own events still arrive (closing it ends the run), after the script's.
      auto both = std::make_unique<CombinedInputSource>();
      both->sources.push_back(std::move(s));
      both->sources.push_back(std::make_unique<SdlInputSource>(window_->sdl()));
      source = std::move(both);
    } else {
      source = std::move(s);
    }
  } else if (!options_.headless) {
    source = std::make_unique<SdlInputSource>(window_->sdl());
  } else {
    source = std::make_unique<ScriptedInputSource>();  // headless and unscripted: no input
  }
  if (!options_.record.empty()) {
    // Wraps whichever source was chosen above, so a scripted run can be recorded as well as a
    // played one.
    auto rec = std::make_unique<RecordingInputSource>(std::move(source), options_.record);
    if (!rec->ok()) {
      *error = "cannot write the recording to '" + options_.record + "'";
      return false;
    }
    recorder_ = rec.get();
    source = std::move(rec);
  }
  InstallInput(w, std::move(source));
  render_ = InstallRenderer(w, renderer);
  // Headless frames are not drawn as they are stepped, which is why SaveScreenshot renders one
  // itself.
  render_->drawEveryFrame = !options_.headless;
  InstallUi(w);
  InstallAudio(w, !options_.headless);

  // Online play: the named room server, else one of our own on loopback.
  NetworkService& network = Network(w);
  if (!options_.server.empty()) {
    std::string host = options_.server;
    uint16_t port = 5055;
    // "host:6000" gives host "host" and port 6000; without a colon the port stays 5055.
    if (size_t colon = host.rfind(':'); colon != std::string::npos) {
      const char* digits = host.c_str() + colon + 1;
      const char* end = host.c_str() + host.size();
      int p = 0;
      auto [rest, ec] = std::from_chars(digits, end, p);
      // from_chars stops at the first character that is not a digit, so "50x" is caught by rest !=
      // end, and "host:" with nothing after the colon by ec.
      if (ec != std::errc() || rest != end || p <= 0 || p > 65535) {
        *error = "--server takes HOST[:PORT], not '" + options_.server + "'";
        return false;
      }
      port = static_cast<uint16_t>(p);
      host.resize(colon);
    }
    network.serverHost = host;
    network.serverPort = port;
  } else if ((server_ = net::EmbeddedServer::Start(w.log(), 0))) {
    // Start was given port 0, so the port in use is read back from the server. If no server
    // starts, Init still goes on and leaves the host and port of the network service as they were.
    network.serverHost = "127.0.0.1";
    network.serverPort = server_->port();
  }

  // Scenes must be registered before the start scene is looked up by name, and the services above
  // are in place before its objects load.
  RegisterScenes(w);
  if (!w.LoadSceneNow(options_.scene)) {
    *error = "there is no scene named '" + options_.scene + "'";
    return false;
  }
  // Keeps the time spent on set-up out of the first measured frame.
  frameClock_.Reset();
  return true;
}

void Game::Step() {
  float dt = kFixedFrame;
  if (!options_.headless && options_.script.empty() && options_.record.empty()) {
    // A stall of 2 s advances the game by 0.1 s only, so one slow frame cannot make a huge step.
    dt = std::clamp(static_cast<float>(frameClock_.Tick()), 0.f, 0.1f);
  }
  world_->Frame(dt);
  const Screen* screen = world_->service<Screen>();
  if (screen && screen->targetFrameRate > 0 && !options_.headless && options_.script.empty() &&
      options_.record.empty()) {
    // A played window keeps to the game's frame rate (the display's pace may be faster).
    const double frame = 1.0 / screen->targetFrameRate;
    // At a target of 50 a frame lasts 20 ms; with 5 ms spent the thread sleeps for 15 ms, and with
    // 20 ms or more it does not sleep.
    const double spent = frameClock_.Peek();
    if (spent < frame) std::this_thread::sleep_for(std::chrono::duration<double>(frame - spent));
  }
  if (recorder_ && !options_.headless) {
    // A recording steps in fixed frames (so its replay matches) at about real time.
    const double spent = frameClock_.Tick();
    if (spent < kFixedFrame)
      std::this_thread::sleep_for(std::chrono::duration<double>(kFixedFrame - spent));
    // Restarts the clock after the sleep, so that the next Tick measures the work of the next
    // frame and not this pause.
    frameClock_.Reset();
  }
}

bool Game::SaveScreenshot(const std::string& path, std::string* error) {
  if (options_.headless) {
    // Headless needs a frame drawn now; a windowed run reads back the pixels it has already
    // rendered.
    FrameData frame;
    render_->Collect(*world_, frame);
    render_->renderer().Render(frame);
  }
  Texture2D pixels = render_->renderer().ReadPixels();
  return SavePng(path, pixels, error);
}

int Game::Run() {
  long frames = 0;
  // A limit of -1 means none. With 0 no frame is stepped and the run goes straight to the
  // screenshot.
  while (!world_->quitRequested && (options_.frames < 0 || frames < options_.frames)) {
    Step();
    ++frames;
  }
  // Writes the frames after the last recorded event, so that a replay lasts as long as the run
  // did.
  if (recorder_) recorder_->Finish();
  if (!options_.screenshot.empty()) {
    std::string err;
    if (!SaveScreenshot(options_.screenshot, &err)) {
      world_->log().Write("Screenshot " + options_.screenshot + " could not be saved: " + err);
      return 1;
    }
  }
  return 0;
}

}  // namespace carcity
