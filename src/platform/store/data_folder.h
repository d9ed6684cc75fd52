#pragma once
// Where the game keeps its files: settings.db, playerInfo.dat and the Livery folder.
#include <string>

namespace carcity {

class Log;

// `overrideDir` (the --data-dir flag) when not empty, else $CARCITY_DATA, else
// $XDG_DATA_HOME/carcity, else $HOME/.local/share/carcity. An empty variable counts as unset.
std::string ResolveDataFolder(const std::string& overrideDir);

// Creates `dir` and its parents as needed. False, with one line in `log`, when it cannot.
bool EnsureFolder(const std::string& dir, Log& log);

}  // namespace carcity
