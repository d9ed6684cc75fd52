// carcity: the game.
#include <iostream>

#include "app/lib/game.h"
#include "app/lib/options.h"
#include "app/lib/script_runner.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = carcity::ParseOptions(argc, argv, &error);
  if (!options) {
    std::cerr << "carcity: " << error << "\n" << carcity::UsageText();
    return 2;
  }
  if (options->help) {
    std::cout << carcity::UsageText();
    return 0;
  }
  carcity::Game game(*options);
  if (!game.Init(&error)) {
    std::cerr << "carcity: " << error << "\n";
    return 1;
  }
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
