#pragma once
// Player automation: runs a plain-text script against a running game, one command a line, and
// prints what it is asked to. Used by end-to-end tests and to reproduce reports.
#include <iosfwd>
#include <string>

namespace carcity {

class Game;

class ScriptRunner {
 public:
  explicit ScriptRunner(Game& game) : game_(game) {}
  // Runs every line of `text`; 0 when all ran, 2 (with a message on `err` naming the line) when a
  // command is unknown, malformed or names a missing object.
  int Run(const std::string& text, std::ostream& out, std::ostream& err);
  int RunFile(const std::string& path, std::ostream& out, std::ostream& err);

 private:
  Game& game_;
};

}  // namespace carcity
