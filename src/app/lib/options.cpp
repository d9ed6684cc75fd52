#include "app/lib/options.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace carcity {

std::string UsageText() {
  return "Usage: carcity [options]\n"
         "  --scene NAME        start in scene NAME (default TuningScene, the garage)\n"
         "  --data-dir DIR      keep settings, profile and liveries in DIR\n"
         "  --server HOST[:PORT] play online on that room server (default: an embedded one)\n"
         "  --mobile            the phone layout with on-screen controls\n"
         "  --headless          no window, audio device or GPU\n"
         "  --frames N          run N frames, then exit\n"
         "  --screenshot FILE   save the last frame as PNG\n"
         "  --size WxH          window size (default 1280x720)\n"
         "  --script FILE       run a player automation script (see README)\n"
         "  --record FILE       write what the player does (keys, pointer, taps, pad) as a script\n"
         "                      that --script replays; the game then steps in fixed 1/60 s frames\n"
         "  --help              this text\n";
}

std::optional<GameOptions> ParseOptions(int argc, const char* const* argv, std::string* error) {
  GameOptions o;
  auto need = [&](int& i, const char* flag) -> const char* {
    if (i + 1 >= argc) {
      *error = std::string(flag) + " needs a value";
      return nullptr;
    }
    return argv[++i];
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const char* v = nullptr;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--mobile") {
      o.mobile = true;
    } else if (a == "--scene") {
      if (!(v = need(i, "--scene"))) return std::nullopt;
      o.scene = v;
    } else if (a == "--data-dir") {
      if (!(v = need(i, "--data-dir"))) return std::nullopt;
      o.dataDir = v;
    } else if (a == "--server") {
      if (!(v = need(i, "--server"))) return std::nullopt;
      o.server = v;
    } else if (a == "--screenshot") {
      if (!(v = need(i, "--screenshot"))) return std::nullopt;
      o.screenshot = v;
    } else if (a == "--script") {
      if (!(v = need(i, "--script"))) return std::nullopt;
      o.script = v;
    } else if (a == "--record") {
      if (!(v = need(i, "--record"))) return std::nullopt;
      o.record = v;
    } else if (a == "--frames") {
      if (!(v = need(i, "--frames"))) return std::nullopt;
      long n = -1;
      auto [p, ec] = std::from_chars(v, v + std::strlen(v), n);
      if (ec != std::errc() || *p || n < 0) {
        *error = "--frames takes a whole number of frames, not '" + std::string(v) + "'";
        return std::nullopt;
      }
      o.frames = n;
    } else if (a == "--size") {
      if (!(v = need(i, "--size"))) return std::nullopt;
      int w = 0, h = 0;
      if (std::sscanf(v, "%dx%d", &w, &h) != 2 || w < 64 || h < 64 || w > 16384 || h > 16384) {
        *error = "--size takes WIDTHxHEIGHT, e.g. 1280x720";
        return std::nullopt;
      }
      o.width = w;
      o.height = h;
    } else {
      *error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace carcity
