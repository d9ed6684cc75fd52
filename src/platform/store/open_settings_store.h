#pragma once
#include <memory>
#include <string>

#include "platform/store/settings_store.h"

namespace carcity {

class Log;

// Opens the settings store in `dataFolder` + "/settings.db", creating the folder and the database
// as needed. A file that is not a database or is damaged is renamed aside (with its -wal and -shm
// files) and a fresh store is started. When no database can be opened there, the store lives in
// memory for this run. Either case is one line in `log`; this never fails.
std::unique_ptr<SettingsStore> OpenSettingsStore(const std::string& dataFolder, Log& log);

}  // namespace carcity
