#pragma once
// Command-line options of the game.
#include <iosfwd>
#include <string>

namespace carcity {

struct GameOptions {
  std::string scene = "TuningScene";
  std::string dataDir;
  std::string server;  // HOST[:PORT]; empty: the embedded room server
  std::string screenshot;
  std::string script;
  std::string record;  // write the player's input to this file as a script
  bool headless = false;
  bool mobile = false;
  long frames = -1;  // -1: run until quit
  int width = 1280, height = 720;
};

// Parses argv into `options`. -1 when the game should start; else the status to exit with, after
// --help or --version (on `out`) or a usage error (on `err`).
int ParseOptions(int argc, const char* const* argv, GameOptions* options, std::ostream& out,
                 std::ostream& err);

}  // namespace carcity
