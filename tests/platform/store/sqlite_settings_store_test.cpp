// The SQLite store on disk: the database file, damaged files, folders it cannot use and writes
// that fail.
#include "platform/store/sqlite_settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/open_settings_store.h"
#include "platform/store/temp_folder.h"
#include "support/unprivileged.h"

namespace carcity {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// A second connection to the database, as another process would have.
class RawDb {
 public:
  // sqlite3_open creates the file when it is absent; the ForeignSettingsTable case below relies on
  // that to build its database from nothing.
  explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  ~RawDb() { sqlite3_close_v2(db_); }
  // Takes several statements in one string. A failed ASSERT_EQ returns from Exec alone, so the
  // test that called it carries on.
  void Exec(const std::string& sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
  }
  // Gives the first column of the first row as text, or an empty string when the statement does
  // not prepare or yields no row.
  std::string Text(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    // After a failed prepare the statement is null and this does nothing. A statement left open
    // would keep the connection alive past sqlite3_close_v2.
    sqlite3_finalize(stmt);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Tells the on-disk store from the in-memory one that OpenSettingsStore falls back to. A null
// store gives false as well.
bool IsSqlite(const std::unique_ptr<SettingsStore>& store) {
  return dynamic_cast<SqliteSettingsStore*>(store.get()) != nullptr;
}

// Files in `folder` whose names start with "settings.db.broken-", sorted.
std::vector<std::string> AsideFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    // rfind with position 0 can match only at the start of the name, so this is a prefix test.
    if (name.rfind("settings.db.broken-", 0) == 0) names.push_back(name);
  }
  // Directory order is unspecified. Sorting also puts a moved database ahead of its sidecars,
  // because a name sorts before longer names that begin with it; the test below takes element 0 as
  // the database.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SqliteSettingsStore, CreatesTheFolderAndAWalDatabase) {
  TempFolder tmp;
  Log log;
  // Three levels that do not exist yet, so opening has to create the parents too.
  const std::string folder = tmp / "a/b/carcity";
  {
    auto store = OpenSettingsStore(folder, log);
    ASSERT_TRUE(IsSqlite(store));
    store->SetInt("Money", 4500);
  }
  // WAL mode is recorded in the database file itself, so a separate connection sees it after the
  // store has closed.
  EXPECT_EQ(RawDb(folder + "/settings.db").Text("PRAGMA journal_mode"), "wal");
  auto store = OpenSettingsStore(folder, log);
  EXPECT_EQ(store->GetInt("Money"), 4500);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{});
}

// One way to spoil a settings file. The name becomes the end of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct DamageCase {
  const char* name;
  // Leaves a damaged settings.db (and maybe sidecar files) at the given path.
  std::function<void(const std::string& dbPath)> damage;
};

const DamageCase kDamageCases[] = {
    {"NotADatabase",
     [](const std::string& db) {
       // 200 lines of 11 bytes make 2200 bytes of plain text, with no SQLite header at the start.
       std::string text;
       for (int i = 0; i < 200; ++i) text += "Money=5000\n";
       WriteFile(db, text);
     }},
    {"NotADatabaseWithJournalFiles",
     [](const std::string& db) {
       WriteFile(db, std::string(8192, 'x'));
       WriteFile(db + "-wal", std::string(4096, 'w'));
       WriteFile(db + "-shm", std::string(32768, 's'));
     }},
    {"DamagedPages",
     [](const std::string& db) {
       {
         // The store is closed at the end of this block, so that what it wrote is in the main file
         // before the bytes are read back.
         Log log;
         auto store = OpenSettingsStore(fs::path(db).parent_path().string(), log);
         // 300 values of 200 bytes come to 60,000 bytes, enough to spread over many 4096-byte
         // pages.
         for (int i = 0; i < 300; ++i) {
           store->SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
         }
       }
       std::string bytes = ReadFile(db);
       ASSERT_GT(bytes.size(), 4u * 4096);
       // Overwrites bytes 8192 to 12287 and leaves the file header alone, so the file still looks
       // like a database and the damage sits further in.
       std::fill(bytes.begin() + 2 * 4096, bytes.begin() + 3 * 4096, '\xA5');
       WriteFile(db, bytes);
     }},
    {"ForeignSettingsTable",
     [](const std::string& db) {
       // A well-formed database: only the columns of its settings table make it foreign, so
       // checking the file format alone would not catch it.
       RawDb(db).Exec(
           "CREATE TABLE settings(name TEXT, amount INTEGER); "
           "INSERT INTO settings VALUES('Money', 5)");
     }},
};

class DamagedSettingsFile : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedSettingsFile, IsMovedAsideWithOneLogLineAndAFreshStoreWorks) {
  TempFolder tmp;
  const std::string db = tmp / "settings.db";
  GetParam().damage(db);
  // The bytes and the -wal check are taken before the store opens, because opening is what moves
  // the files.
  const std::string damaged = ReadFile(db);
  const bool hadWal = fs::exists(db + "-wal");

  Log log;
  {
    auto store = OpenSettingsStore(tmp.path(), log);
    ASSERT_TRUE(IsSqlite(store));
    EXPECT_TRUE(store->All().empty());
    store->SetFloat("MusicVolume", 0.25f);
  }
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("moved"), std::string::npos) << log.Lines()[0];

  const auto aside = AsideFiles(tmp.path());
  ASSERT_FALSE(aside.empty());
  // Kept as it was, for a look later (not compared with EXPECT_EQ: no binary dump on failure).
  EXPECT_TRUE(ReadFile(tmp / aside[0]) == damaged) << aside[0] << " differs from the damaged file";
  // The sidecars have to leave together with their database, or the fresh one would start beside
  // journal files that are not its own. All three keep a common base name, and "-shm" sorts before
  // "-wal".
  if (hadWal) {
    ASSERT_EQ(aside.size(), 3u);
    EXPECT_EQ(aside[1], aside[0] + "-shm");
    EXPECT_EQ(aside[2], aside[0] + "-wal");
  }

  // The second opening finds a healthy file: the value is there, the shared log still has its one
  // line and nothing more was moved aside.
  auto store = OpenSettingsStore(tmp.path(), log);
  EXPECT_EQ(store->GetFloat("MusicVolume"), 0.25f);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(AsideFiles(tmp.path()), aside);
}

INSTANTIATE_TEST_SUITE_P(SqliteSettingsStore, DamagedSettingsFile, testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The game goes on with its settings in memory: reads, writes and deletes all work.
void ExpectWorksInMemory(SettingsStore& store) {
  store.SetInt("Money", 10);
  store.SetFloat("DPIfactor", 1.5f);
  store.SetString("PLayerName", "Ann");
  store.DeleteKey("DPIfactor");
  EXPECT_EQ(store.GetInt("Money"), 10);
  EXPECT_FALSE(store.HasKey("DPIfactor"));
  EXPECT_EQ(store.GetString("PLayerName"), "Ann");
  EXPECT_EQ(store.All().size(), 2u);
}

TEST(SqliteSettingsStore, AFolderThatCannotBeCreatedKeepsSettingsInMemory) {
  TempFolder tmp;
  WriteFile(tmp / "file", "a regular file");
  Log log;
  // A path below a regular file cannot become a folder for any user, root included, so this test
  // needs no change of user.
  auto store = OpenSettingsStore(tmp / "file/carcity", log);
  ASSERT_NE(store, nullptr);
  EXPECT_FALSE(IsSqlite(store));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("in memory"), std::string::npos) << log.Lines()[0];
  ExpectWorksInMemory(*store);
  EXPECT_EQ(log.Lines().size(), 1u);
}

// A folder or a database the game may not write: the stored settings are read, changes hold in
// memory for the run, one line says so, and the database is left as it was.
TEST(SqliteSettingsStore, AReadOnlyFolderOrFileIsReadAndChangesHoldInMemory) {
  for (bool readOnlyFolder : {true, false}) {
    SCOPED_TRACE(readOnlyFolder ? "read-only folder" : "read-only file");
    TempFolder tmp;
    const std::string folder = tmp / "data";
    const std::string db = folder + "/settings.db";
    {
      Log log;
      auto store = OpenSettingsStore(folder, log);
      store->SetInt("Money", 321);
      store->SetString("PLayerName", "Ann");
    }
    // Without write permission on the folder no journal files can be created in it; in the other
    // round the folder stays writable and only the database file is locked.
    ASSERT_EQ(chmod(readOnlyFolder ? folder.c_str() : db.c_str(), readOnlyFolder ? 0555 : 0444), 0);
    // mkdtemp creates the folder with mode 0700, which would keep another user out altogether.
    // Root ignores these permission bits, hence the unprivileged run that follows.
    test::OpenToOthers(tmp.path());
    test::AsUnprivileged([&] {
      Log log;
      auto store = OpenSettingsStore(folder, log);
      ASSERT_NE(store, nullptr);
      EXPECT_FALSE(IsSqlite(store));
      EXPECT_EQ(store->GetInt("Money"), 321) << "the player's stored settings count";
      EXPECT_EQ(store->GetString("PLayerName"), "Ann");
      ASSERT_EQ(log.Lines().size(), 1u);
      EXPECT_NE(log.Lines()[0].find("in memory"), std::string::npos) << log.Lines()[0];
      EXPECT_NE(log.Lines()[0].find("read 2 stored settings"), std::string::npos) << log.Lines()[0];
      ExpectWorksInMemory(*store);
      EXPECT_EQ(log.Lines().size(), 1u);
    });
    // Permissions come back first, so that the last opening is an ordinary one that reads from
    // disk.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod(db.c_str(), 0644), 0);
    EXPECT_EQ(AsideFiles(folder), std::vector<std::string>{});
    Log log;
    // The unprivileged run set Money to 10 in memory; finding 321 shows that the change did not
    // reach the file.
    EXPECT_EQ(OpenSettingsStore(folder, log)->GetInt("Money"), 321) << "nothing was written";
  }
}

TEST(SqliteSettingsStore, AFailedWriteIsLoggedOnceAndHoldsInMemory) {
  TempFolder tmp;
  Log log;
  auto store = OpenSettingsStore(tmp.path(), log);
  ASSERT_TRUE(IsSqlite(store));
  store->SetInt("Money", 100);
  store->SetFloat("3GlossMat", 0.5f);

  RawDb other(tmp / "settings.db");
  other.Exec("BEGIN EXCLUSIVE");  // holds the write lock: every write of the store fails
  store->SetInt("Money", 250);
  store->DeleteKey("3GlossMat");
  store->SetString("Plate_Text3", "ABC");
  EXPECT_EQ(store->GetInt("Money"), 250);
  EXPECT_FALSE(store->HasKey("3GlossMat"));
  EXPECT_EQ(store->GetString("Plate_Text3"), "ABC");
  ASSERT_EQ(log.Lines().size(), 1u);  // one line for the whole run of failures
  // The line names the key whose write failed first and carries SQLite's own message for a busy
  // database.
  EXPECT_NE(log.Lines()[0].find("\"Money\""), std::string::npos) << log.Lines()[0];
  EXPECT_NE(log.Lines()[0].find("database is locked"), std::string::npos) << log.Lines()[0];
  other.Exec("ROLLBACK");

  store->SetInt("Bloom", 1);  // writes go through again...
  other.Exec("BEGIN EXCLUSIVE");
  store->SetInt("Quality", 3);  // ...and the next failure is reported again
  other.Exec("ROLLBACK");
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(store->GetInt("Quality"), 3);

  // What failed never reached the disk; what went through did.
  store.reset();
  // A new store has only the disk to read from. Money is 100 and not 250, so the later success
  // with Bloom did not carry the earlier failed writes along.
  store = OpenSettingsStore(tmp.path(), log);
  EXPECT_EQ(store->GetInt("Money"), 100);
  EXPECT_EQ(store->GetFloat("3GlossMat"), 0.5f);
  EXPECT_FALSE(store->HasKey("Plate_Text3"));
  EXPECT_EQ(store->GetInt("Bloom"), 1);
  EXPECT_FALSE(store->HasKey("Quality"));
  EXPECT_EQ(log.Lines().size(), 2u);
}

// A process killed inside a transaction leaves none of its writes; one killed after it leaves all.
TEST(SqliteSettingsStore, AKillDuringATransactionStoresNoneOfItsWrites) {
  for (bool killInside : {true, false}) {
    SCOPED_TRACE(killInside ? "killed inside" : "killed after");
    TempFolder tmp;
    Log log;
    // This store is a temporary and closes at the end of the statement. An SQLite connection must
    // not be carried across a fork, so none may be open here.
    OpenSettingsStore(tmp.path(), log)->SetInt("Money", 1000);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Log childLog;
      auto store = OpenSettingsStore(tmp.path(), childLog);
      {
        SettingsStore::Transaction tx(*store);
        store->SetInt("Money", 700);
        store->SetInt("Car0_Hood_1", 1);
        {
          // If the end of this inner transaction committed anything, the writes would survive the
          // kill that follows it.
          SettingsStore::Transaction inner(*store);  // joins the outer one
          store->SetInt("0HoodSelected", 1);
        }
        if (killInside) raise(SIGKILL);
      }
      // SIGKILL runs no destructors, so the store is never closed: the end of the outer
      // transaction alone must have made the writes last. It also keeps the child from running on
      // into the parent's checks.
      raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto store = OpenSettingsStore(tmp.path(), log);
    ASSERT_TRUE(IsSqlite(store));
    EXPECT_EQ(store->GetInt("Money"), killInside ? 1000 : 700);
    EXPECT_EQ(store->HasKey("Car0_Hood_1"), !killInside);
    EXPECT_EQ(store->HasKey("0HoodSelected"), !killInside);
  }
}

}  // namespace
}  // namespace carcity
