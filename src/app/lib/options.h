#pragma once
// Command-line options of the game.
#include <optional>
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
  bool help = false;
  long frames = -1;  // -1: run until quit
  int width = 1280, height = 720;
};

// Parses argv; nothing and an error text for an unknown flag or a bad value.
std::optional<GameOptions> ParseOptions(int argc, const char* const* argv, std::string* error);
std::string UsageText();

}  // namespace carcity
