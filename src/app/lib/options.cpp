/*
 * Declares the game's flags on a CLI::App that writes straight into GameOptions, so a flag that is
 * not given keeps the default set there. ParseCommandLine then does the parsing and gives -1 or an
 * exit status.
 */
#include "app/lib/options.h"

#include <climits>
#include <ostream>

#include "app/command_line.h"

namespace carcity {

int ParseOptions(int argc, const char* const* argv, GameOptions* options, std::ostream& out,
                 std::ostream& err) {
  GameOptions& o = *options;
  CLI::App app{"", "carcity"};
  SetUpCommandLine(app, "carcity, a car game: the garage, the tracks and the online city.");
  // Only gives --size a target to bind to; the check below stores the parsed width and height.
  std::string size;
  app.add_option("--scene", o.scene, "start in scene NAME (default TuningScene, the garage)");
  app.add_option("--data-dir", o.dataDir, "keep settings, profile and liveries in DIR");
  app.add_option("--server", o.server, "play online on the room server HOST[:PORT]");
  app.add_flag("--mobile", o.mobile, "the phone layout with on-screen controls");
  app.add_flag("--headless", o.headless, "no window, audio device or GPU");
  // Here 0 is valid, while the default of -1, no limit, cannot be typed.
  app.add_option("--frames", o.frames, "run N frames, then exit")->check(WholeNumber(0, LONG_MAX));
  app.add_option("--screenshot", o.screenshot, "save the last frame as PNG to FILE");
  app.add_option("--size", size, "window size WIDTHxHEIGHT (default 1280x720)")
      ->check(CLI::Validator(
          [&o](std::string& text) -> std::string {
            // "800x600" splits into "800" and "600". Without an 'x' the height is empty and is
            // refused, as is "8x8" left over from a second 'x'.
            const size_t x = text.find('x');
            std::string w = text.substr(0, x), h = x == std::string::npos ? "" : text.substr(x + 1);
            // WholeNumber allows a sign, so signs are refused here. Its checks come first and
            // reject empty text before w[0] and h[0] are read, and their range keeps std::stoi
            // from throwing.
            if (!WholeNumber(64, 16384)(w).empty() || !WholeNumber(64, 16384)(h).empty() ||
                w[0] == '+' || w[0] == '-' || h[0] == '+' || h[0] == '-')
              return "'" + text + "' is not WIDTHxHEIGHT with each from 64 to 16384, e.g. 1280x720";
            o.width = std::stoi(w);
            o.height = std::stoi(h);
            return {};
          },
          "WxH"));
  app.add_option("--script", o.script, "run the player automation script FILE (see README)");
  app.add_option("--record", o.record,
                 "write what the player does (keys, pointer, taps, pad) as a script FILE that "
                 "--script replays; the game then steps in fixed 1/60 s frames");
  return ParseCommandLine(app, argc, argv, out, err);
}

}  // namespace carcity
