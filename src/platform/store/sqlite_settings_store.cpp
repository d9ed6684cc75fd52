#include "platform/store/sqlite_settings_store.h"

#include <sqlite3.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <limits>

#include "platform/core/log.h"

namespace carcity {
namespace {

// The type column. Floats are kept as their 32-bit pattern in an integer, so every float (negative
// zero and NaN too) reads back bit for bit.
enum ValueType : int { kInt = 0, kFloat = 1, kText = 2 };

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID";
constexpr const char* kPut = "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)";
constexpr const char* kDelete = "DELETE FROM settings WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM settings";
constexpr const char* kBegin = "BEGIN IMMEDIATE";
constexpr const char* kCommit = "COMMIT";
constexpr const char* kSelectAll = "SELECT key, type, value FROM settings";

// True for a missing or empty file (SQLite starts a new database there) and for a file that starts
// with the SQLite header.
bool HasDatabaseHeader(const std::string& path) {
  static constexpr char kMagic[16] = "SQLite format 3";  // with its closing zero: 16 bytes
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;
  char head[sizeof kMagic] = {};
  in.read(head, sizeof head);
  return in.gcount() == 0 || std::memcmp(head, kMagic, sizeof kMagic) == 0;
}

bool IsDamage(int rc) {
  rc &= 0xff;
  return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

// Runs `sql` to the end; `firstText` receives the first column of the first row, if any.
int Exec(sqlite3* db, const char* sql, std::string* firstText = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  bool first = true;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (first && firstText) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      *firstText = text ? reinterpret_cast<const char*>(text) : "";
    }
    first = false;
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void BindKey(sqlite3_stmt* stmt, std::string_view key) {
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

// Reads every row of the settings table into `values`; SQLITE_DONE when all went well.
int LoadRows(sqlite3_stmt* select,
             std::map<std::string, SettingsStore::Value, std::less<>>& values) {
  using Value = SettingsStore::Value;
  int rc;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    sqlite3_stmt* s = select;
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    std::string keyText(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    const sqlite3_int64 number = sqlite3_column_int64(s, 2);
    switch (sqlite3_column_int(s, 1)) {
      case kInt:
        if (number >= std::numeric_limits<int32_t>::min() &&
            number <= std::numeric_limits<int32_t>::max()) {
          values.insert_or_assign(std::move(keyText), Value(static_cast<int32_t>(number)));
        }
        break;
      case kFloat:
        values.insert_or_assign(std::move(keyText),
                                Value(std::bit_cast<float>(static_cast<uint32_t>(number))));
        break;
      case kText: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        std::string value(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 2)));
        values.insert_or_assign(std::move(keyText), Value(std::move(value)));
        break;
      }
      default:  // a row this game did not write; leave it alone
        break;
    }
  }
  return rc;
}

}  // namespace

void SqliteSettingsStore::CloseDb::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}
void SqliteSettingsStore::Finalize::operator()(sqlite3_stmt* stmt) const {
  sqlite3_finalize(stmt);
}

SqliteSettingsStore::~SqliteSettingsStore() = default;

SqliteSettingsStore::OpenResult SqliteSettingsStore::Open(const std::string& path, Log& log) {
  OpenResult result;
  // SQLite would take a file without its header for an old database and delete its -wal and -shm
  // files; such a file is not handed to it at all.
  if (!HasDatabaseHeader(path)) {
    result.damaged = true;
    result.error = "not a database";
    return result;
  }

  std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore(path, log));
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  store->db_.reset(raw);
  sqlite3* db = raw;
  auto fail = [&](int code, std::string why = {}) {
    result.damaged = IsDamage(code);
    result.error = why.empty() ? (db ? sqlite3_errmsg(db) : sqlite3_errstr(code)) : std::move(why);
    // Leave the files as they are: no checkpoint of the journal into a file that failed.
    if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return std::move(result);
  };
  if (rc != SQLITE_OK) return fail(rc);

  // The first read of the file.
  std::string check;
  if ((rc = Exec(db, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc);
  if (check != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + check);
  if (sqlite3_db_readonly(db, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");

  if ((rc = Exec(db, kCreateTable)) != SQLITE_OK) return fail(rc);
  // A settings table of another layout makes these fail: the file is not ours to read.
  auto prepare = [&](const char* sql, Statement& out) {
    sqlite3_stmt* stmt = nullptr;
    int r = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    out.reset(stmt);
    if ((r & 0xff) == SQLITE_ERROR) r = SQLITE_CORRUPT;
    return r;
  };
  Statement select;
  for (auto [sql, stmt] :
       {std::pair{kPut, &store->put_}, std::pair{kDelete, &store->delete_},
        std::pair{kDeleteAll, &store->deleteAll_}, std::pair{kBegin, &store->begin_},
        std::pair{kCommit, &store->commit_}, std::pair{kSelectAll, &select}}) {
    if ((rc = prepare(sql, *stmt)) != SQLITE_OK) {
      const std::string why = sqlite3_errmsg(db);
      return fail(rc, IsDamage(rc) ? "unexpected settings table: " + why : why);
    }
  }
  if ((rc = Exec(db, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc);
  if ((rc = Exec(db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);

  rc = LoadRows(select.get(), store->values_);
  if (rc != SQLITE_DONE) return fail(rc);

  result.store = std::move(store);
  return result;
}

bool SqliteSettingsStore::ReadValues(const std::string& path, std::vector<SettingsEntry>* out,
                                     std::string* error) {
  if (!HasDatabaseHeader(path)) {
    *error = "not a database";
    return false;
  }
  // Read-only first (sees what a journal holds); a folder that cannot even hold the journal's
  // index is read as an unchanging file.
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789abcdef";
      uri += '%';
      uri += kHex[(static_cast<unsigned char>(c) >> 4) & 15];
      uri += kHex[static_cast<unsigned char>(c) & 15];
    } else {
      uri += c;
    }
  }
  for (const std::string& name : {uri + "?mode=ro", uri + "?immutable=1"}) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    std::unique_ptr<sqlite3, CloseDb> db(raw);
    sqlite3_stmt* stmt = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(raw, kSelectAll, -1, &stmt, nullptr);
    Statement select(stmt);
    std::map<std::string, Value, std::less<>> values;
    if (rc == SQLITE_OK) rc = LoadRows(stmt, values);
    if (rc == SQLITE_DONE) {
      out->clear();
      for (auto& [key, value] : values) out->push_back({key, std::move(value)});
      return true;
    }
    *error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
  }
  return false;
}

void SqliteSettingsStore::RunWrite(sqlite3_stmt* stmt, std::string_view what,
                                   const std::string_view* key) {
  const int rc = sqlite3_step(stmt);
  const std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_.get());
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (rc == SQLITE_DONE) {
    writesFailing_ = false;
    return;
  }
  if (writesFailing_) return;  // already reported; one line until a write goes through again
  writesFailing_ = true;
  std::string line = "settings: could not ";
  line.append(what);
  if (key) line.append(" \"").append(*key).append("\"");
  line.append(" in ").append(path_).append(" (").append(error);
  line.append("); the change holds in memory for this run");
  log_.Write(line);
}

void SqliteSettingsStore::Put(std::string_view key, Value value) {
  sqlite3_stmt* s = put_.get();
  BindKey(s, key);
  if (const int32_t* i = std::get_if<int32_t>(&value)) {
    sqlite3_bind_int(s, 2, kInt);
    sqlite3_bind_int64(s, 3, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    sqlite3_bind_int(s, 2, kFloat);
    sqlite3_bind_int64(s, 3, std::bit_cast<uint32_t>(*f));
  } else {
    const std::string& text = std::get<std::string>(value);
    sqlite3_bind_int(s, 2, kText);
    sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  }
  RunWrite(s, "save", &key);

  auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
}

void SqliteSettingsStore::BeginWrites() {
  RunWrite(begin_.get(), "start a transaction", nullptr);
}

void SqliteSettingsStore::CommitWrites() {
  if (sqlite3_get_autocommit(db_.get())) return;  // the start failed: each write went alone
  RunWrite(commit_.get(), "commit a transaction", nullptr);
  // A commit that failed leaves the transaction open; end it so later writes are not held in it.
  if (!sqlite3_get_autocommit(db_.get()))
    sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteSettingsStore::DeleteKey(std::string_view key) {
  BindKey(delete_.get(), key);
  RunWrite(delete_.get(), "delete", &key);
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void SqliteSettingsStore::DeleteAll() {
  RunWrite(deleteAll_.get(), "delete all settings", nullptr);
  values_.clear();
}

std::vector<SettingsEntry> SqliteSettingsStore::All() const {
  std::vector<SettingsEntry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back({key, value});
  return out;
}

const SettingsStore::Value* SqliteSettingsStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

}  // namespace carcity
