#pragma once
// The game's settings store on SQLite: one table with a row per key, WAL journal, one statement per
// write. The values are also held in memory, so reads never wait on the disk and a write that
// cannot reach the disk still holds for the rest of the run.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/store/settings_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace carcity {

class Log;

class SqliteSettingsStore final : public SettingsStore {
 public:
  struct OpenResult {
    std::unique_ptr<SqliteSettingsStore> store;  // null when the open failed
    bool damaged = false;  // the file is not a database, is damaged or is not a settings database
    std::string error;     // why the open failed
  };

  // Opens or creates the database at `path` and loads every value. Logs nothing: the caller
  // decides what a failure means (see OpenSettingsStore). Write failures later go to `log`.
  static OpenResult Open(const std::string& path, Log& log);

  // Reads every value of the database at `path` without writing to it or its folder. False, with
  // `error` set, when it cannot be read.
  static bool ReadValues(const std::string& path, std::vector<SettingsEntry>* out,
                         std::string* error);

  ~SqliteSettingsStore() override;

  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  std::vector<SettingsEntry> All() const override;

 protected:
  const Value* Find(std::string_view key) const override;
  void Put(std::string_view key, Value value) override;
  void BeginWrites() override;
  void CommitWrites() override;

 private:
  struct CloseDb {
    void operator()(sqlite3* db) const;
  };
  struct Finalize {
    void operator()(sqlite3_stmt* stmt) const;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

  SqliteSettingsStore(std::string path, Log& log) : path_(std::move(path)), log_(log) {}

  // Steps a bound write statement and resets it. A failure is logged once, then not again until a
  // write goes through, so a full disk gives one line rather than one per change.
  void RunWrite(sqlite3_stmt* stmt, std::string_view what, const std::string_view* key);

  std::string path_;
  Log& log_;
  std::unique_ptr<sqlite3, CloseDb> db_;
  Statement put_, delete_, deleteAll_, begin_,
      commit_;  // declared after db_, so finalized before it closes
  std::map<std::string, Value, std::less<>> values_;
  bool writesFailing_ = false;
};

}  // namespace carcity
