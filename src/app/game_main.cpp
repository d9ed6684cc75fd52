// carcity: the game.
#include <iostream>

#include "app/lib/game.h"
#include "app/lib/options.h"
#include "app/lib/script_runner.h"

// Returns 0 after a normal run, a script's own status if that is not 0, and 1 when Init or a
// screenshot fails.
int main(int argc, char** argv) {
  carcity::GameOptions parsed;
  // ParseOptions gives -1 to go on, so 0 after --help must also end the program here.
  if (int status = carcity::ParseOptions(argc, argv, &parsed, std::cout, std::cerr); status >= 0)
    return status;
  const carcity::GameOptions* options = &parsed;
  std::string error;
  carcity::Game game(*options);
  if (!game.Init(&error)) {
    std::cerr << "carcity: " << error << "\n";
    return 1;
  }
  // A script drives the frames itself and Game::Run is not entered, so the screenshot is saved in
  // this branch.
  if (!options->script.empty()) {
    carcity::ScriptRunner runner(game);
    int status = runner.RunFile(options->script, std::cout, std::cerr);
    if (status != 0) return status;
    if (!options->screenshot.empty()) {
      if (!game.SaveScreenshot(options->screenshot, &error)) {
        std::cerr << "carcity: screenshot: " << error << "\n";
        return 1;
      }
    }
    return 0;
  }
  return game.Run();
}
