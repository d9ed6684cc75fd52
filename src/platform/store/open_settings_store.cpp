/*
 * Opens the settings database in the data folder and falls back to a store in memory, so the
 * caller gets a usable store on every path. A damaged database is renamed out of the way and a
 * fresh one opened in its place. One that cannot be opened for another reason is read once, and
 * its values are copied into a memory store. Each fallback writes a log line that says why.
 */
#include "platform/store/open_settings_store.h"

#include <ctime>
#include <filesystem>
#include <system_error>
#include <type_traits>
#include <variant>

#include "platform/core/log.h"
#include "platform/store/memory_settings_store.h"
#include "platform/store/sqlite_settings_store.h"

namespace carcity {
namespace {

namespace fs = std::filesystem;

// Looks at the link itself, so a dangling symbolic link still counts as an existing name. If the
// status cannot be read, the answer is false.
bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// "<path>.broken-YYYYMMDD-HHMMSS", with "-2", "-3", ... when that name is taken.
std::string AsideName(const std::string& path) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string base = path + ".broken-" + stamp;
  std::string name = base;
  // All three names must be free, because MoveAside adds the same suffixes and a rename would
  // replace a file already there. The second copy made within one second gets "-2".
  for (int n = 2; Exists(name) || Exists(name + "-wal") || Exists(name + "-shm"); ++n) {
    name = base + "-" + std::to_string(n);
  }
  return name;
}

// Renames the database and its -wal and -shm files to `aside` (+ the same suffixes). A journal
// left behind would be replayed into the fresh database, so one that cannot be moved is removed.
bool MoveAside(const std::string& path, const std::string& aside, std::string* error) {
  std::error_code ec;
  // The database goes first: if this rename fails, nothing has been moved and the journal files
  // still sit beside it.
  fs::rename(path, aside, ec);
  if (ec) {
    *error = ec.message();
    return false;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string from = path + suffix;
    if (!Exists(from)) continue;
    fs::rename(from, aside + suffix, ec);
    // A successful remove clears ec, so the error below is reported only when both the rename and
    // the remove have failed.
    if (ec) fs::remove(from, ec);
    if (ec) {
      *error = from + ": " + ec.message();
      return false;
    }
  }
  return true;
}

std::unique_ptr<SettingsStore> InMemory(Log& log, const std::string& line) {
  log.Write(line + "; settings are kept in memory for this run");
  return std::make_unique<MemorySettingsStore>();
}

}  // namespace

std::unique_ptr<SettingsStore> OpenSettingsStore(const std::string& dataFolder, Log& log) {
  const std::string path = dataFolder + "/settings.db";
  std::error_code ec;
  // With an empty folder name the path above would be "/settings.db", so this becomes an error
  // before anything is created or opened.
  if (dataFolder.empty()) ec = std::make_error_code(std::errc::no_such_file_or_directory);
  if (!ec) fs::create_directories(dataFolder, ec);
  if (ec) {
    return InMemory(
        log, "settings: cannot use data folder \"" + dataFolder + "\" (" + ec.message() + ")");
  }

  SqliteSettingsStore::OpenResult opened = SqliteSettingsStore::Open(path, log);
  if (opened.damaged) {
    const std::string aside = AsideName(path);
    std::string error;
    if (!MoveAside(path, aside, &error)) {
      return InMemory(log, "settings: " + path + " is damaged (" + opened.error +
                               ") and could not be moved aside (" + error + ")");
    }
    // Copied now because the next line overwrites opened, and both log messages below still need
    // the first error.
    const std::string damage = opened.error;
    opened = SqliteSettingsStore::Open(path, log);
    // Only the store is checked this time, not the damaged flag, so there is a single retry and no
    // loop.
    if (!opened.store) {
      return InMemory(log, "settings: " + path + " was damaged (" + damage + "), moved it to " +
                               aside + ", but a fresh one cannot be opened (" + opened.error + ")");
    }
    log.Write("settings: " + path + " was damaged (" + damage + "); moved it to " + aside +
              " and started fresh settings");
    // The store is a member of opened, not a local variable of its own, so returning it needs an
    // explicit move.
    return std::move(opened.store);
  }
  if (!opened.store) {
    // A file or folder the game may not write: the player's settings still count, read once.
    std::vector<SettingsEntry> stored;
    std::string readError;
    // ReadValues is tried only if the file exists; when there is none, or reading fails, the game
    // starts with an empty memory store.
    if (Exists(path) && SqliteSettingsStore::ReadValues(path, &stored, &readError)) {
      auto memory = std::make_unique<MemorySettingsStore>();
      for (SettingsEntry& e : stored) {
        // Picks the setter by the type held in the entry, so an int stays an int and a float a
        // float; whatever is neither goes to SetString.
        std::visit(
            [&](auto& v) {
              using T = std::decay_t<decltype(v)>;
              if constexpr (std::is_same_v<T, int32_t>)
                memory->SetInt(e.key, v);
              else if constexpr (std::is_same_v<T, float>)
                memory->SetFloat(e.key, v);
              else
                memory->SetString(e.key, v);
            },
            e.value);
      }
      log.Write("settings: cannot write " + path + " (" + opened.error + "); read " +
                std::to_string(stored.size()) +
                " stored settings, changes are kept in memory for this run");
      return memory;
    }
    return InMemory(log, "settings: cannot open " + path + " (" + opened.error + ")");
  }
  return std::move(opened.store);
}

}  // namespace carcity
