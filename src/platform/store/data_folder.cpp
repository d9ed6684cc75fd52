/*
 * Works out the path of the data folder and, as a separate step, creates a folder on disk.
 * ResolveDataFolder only builds the string, so EnsureFolder has to succeed before files can be
 * written there.
 */
#include "platform/store/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/log.h"

namespace carcity {
namespace {

// Unset and empty both come back as "", so callers need only one test.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Without HOME the user's password entry is asked, and the current folder is the last resort.
std::string HomeFolder() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

}  // namespace

std::string ResolveDataFolder(const std::string& overrideDir) {
  if (!overrideDir.empty()) return overrideDir;
  if (std::string dir = Env("CARCITY_DATA"); !dir.empty()) return dir;
  if (std::string xdg = Env("XDG_DATA_HOME"); !xdg.empty()) return xdg + "/carcity";
  return HomeFolder() + "/.local/share/carcity";
}

bool EnsureFolder(const std::string& dir, Log& log) {
  std::error_code ec;
  // create_directories also returns false when the folder already exists, so false without an
  // error leads to the is_directory check instead of counting as failure.
  if (dir.empty()) {
    ec = std::make_error_code(std::errc::no_such_file_or_directory);
  } else if (!std::filesystem::create_directories(dir, ec) && !ec &&
             !std::filesystem::is_directory(dir, ec)) {
    ec = std::make_error_code(std::errc::not_a_directory);
  }
  if (!ec) return true;
  log.Write("data folder: cannot create \"" + dir + "\" (" + ec.message() + ")");
  return false;
}

}  // namespace carcity
