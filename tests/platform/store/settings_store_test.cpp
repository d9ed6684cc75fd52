// The behaviour every settings store shares, run on the memory store and on the SQLite store. For
// the SQLite store each test also closes and reopens the store, so what it checks held on disk.
#include "platform/store/settings_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/memory_settings_store.h"
#include "platform/store/open_settings_store.h"
#include "platform/store/sqlite_settings_store.h"
#include "platform/store/temp_folder.h"

namespace carcity {
namespace {

using Value = SettingsStore::Value;

// Ignores the folder and the log. With kPersistent false, Reopen keeps the first store, since a
// new one would start empty.
struct MemoryKind {
  static constexpr bool kPersistent = false;
  static std::unique_ptr<SettingsStore> Open(const std::string&, Log&) {
    return std::make_unique<MemorySettingsStore>();
  }
};

struct SqliteKind {
  static constexpr bool kPersistent = true;
  static std::unique_ptr<SettingsStore> Open(const std::string& folder, Log& log) {
    // Opens through the general function, which can fall back to another kind of store; Reopen
    // checks for that.
    return OpenSettingsStore(folder, log);
  }
};

template <class Kind>
class SettingsStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on an
    // empty path.
    ASSERT_FALSE(folder_.path().empty());
    Reopen();
  }
  // Any log line means the store did not work as it should (e.g. fell back to memory).
  void TearDown() override { EXPECT_EQ(log_.Lines(), std::vector<std::string>{}); }

  // Closes the store and opens it again on the same folder; the memory store is only ever opened
  // once.
  void Reopen() {
    // On the first call store_ is null, so the memory store gets past this line once.
    if (store_ && !Kind::kPersistent) return;
    // Closes the old store before the new one opens. Plain assignment would open the second while
    // the first was still alive, and the test would no longer show what a closed store left
    // behind.
    store_.reset();
    store_ = Kind::Open(folder_.path(), log_);
    ASSERT_NE(store_, nullptr);
    if (Kind::kPersistent) {
      // The cast gives null for any other kind of store, so a fallback to memory fails here
      // instead of passing the tests unnoticed.
      ASSERT_NE(dynamic_cast<SqliteSettingsStore*>(store_.get()), nullptr);
    }
  }

  // Keeps the order in which All returns the entries, so tests can check the sorting too.
  std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (const auto& e : store_->All()) keys.push_back(e.key);
    return keys;
  }

  // Members are destroyed in reverse order: the store closes first, then the log it was given
  // goes, and the folder is removed last.
  test::TempFolder folder_;
  Log log_;
  std::unique_ptr<SettingsStore> store_;
};

using StoreKinds = testing::Types<MemoryKind, SqliteKind>;
class KindNames {
 public:
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, MemoryKind> ? "Memory" : "Sqlite";
  }
};
TYPED_TEST_SUITE(SettingsStoreTest, StoreKinds, KindNames);

// A Value holds one type at a time, so just one of the three setters runs.
void Write(SettingsStore& store, const std::string& key, const Value& value) {
  if (auto* i = std::get_if<int32_t>(&value)) store.SetInt(key, *i);
  if (auto* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
  if (auto* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
}

TYPED_TEST(SettingsStoreTest, AbsentKeysReadTheCallersDefaultAndAreNotCreated) {
  // This reference is good only until Reopen, which destroys the SQLite store; after that the test
  // goes through store_ again.
  SettingsStore& s = *this->store_;
  EXPECT_EQ(s.GetInt("Money"), 0);
  EXPECT_EQ(s.GetInt("Money", 50000), 50000);
  EXPECT_EQ(s.GetFloat("0GlossMat"), 0.f);
  EXPECT_EQ(s.GetFloat("0GlossMat", 0.95f), 0.95f);
  EXPECT_EQ(s.GetString("Plate_Text0"), "");
  EXPECT_EQ(s.GetString("Plate_Text0", "KVR"), "KVR");
  EXPECT_FALSE(s.HasKey("Money"));
  this->Reopen();
  EXPECT_TRUE(this->store_->All().empty());
}

// Each value is written, then read back with all three getters: the getter of its own type gives
// the value, the other two give the default they were passed.
TYPED_TEST(SettingsStoreTest, TypedReadsGiveTheValueOrTheDefaultForAnotherType) {
  const std::vector<std::pair<std::string, Value>> cases = {
      {"Money", int32_t{-5}},
      {"IntMin", std::numeric_limits<int32_t>::min()},
      {"IntMax", std::numeric_limits<int32_t>::max()},
      {"IntZero", int32_t{0}},
      {"3GlossMat", 0.95f},
      {"FloatZero", 0.f},
      {"Plate_Text3", std::string("ABC")},
      {"PLayerName", std::string(" ")},
      {"EmptyText", std::string("")},
      {"Utf8Text", std::string("\xD0\xA0\xD1\x83\xD0\xB1 \xE2\x82\xBD")},
  };
  for (const auto& [key, value] : cases) Write(*this->store_, key, value);
  this->Reopen();

  // None of these defaults equals a stored value, so a default returned by mistake can be told
  // from a real read.
  constexpr int32_t kIntDef = 12345;
  constexpr float kFloatDef = 7.5f;
  const std::string kTextDef = "default";
  const SettingsStore& s = *this->store_;
  for (const auto& [key, value] : cases) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(s.HasKey(key));
    const int32_t* i = std::get_if<int32_t>(&value);
    const float* f = std::get_if<float>(&value);
    const std::string* t = std::get_if<std::string>(&value);
    // For "Money", stored as the integer -5, GetInt gives -5, GetFloat gives 7.5 and GetString
    // gives "default".
    EXPECT_EQ(s.GetInt(key, kIntDef), i ? *i : kIntDef);
    // Compares bits because 0 and -0 are equal as floats.
    EXPECT_EQ(std::bit_cast<uint32_t>(s.GetFloat(key, kFloatDef)),
              std::bit_cast<uint32_t>(f ? *f : kFloatDef));
    EXPECT_EQ(s.GetString(key, kTextDef), t ? *t : kTextDef);
  }
  EXPECT_EQ(s.All().size(), cases.size());
}

TYPED_TEST(SettingsStoreTest, AWriteReplacesValueAndType) {
  SettingsStore& s = *this->store_;
  s.SetInt("k", 1);
  s.SetFloat("k", 2.5f);
  // The float replaced the integer under the same key, so the integer getter falls back to its
  // default, -1.
  EXPECT_EQ(s.GetInt("k", -1), -1);
  EXPECT_EQ(s.GetFloat("k"), 2.5f);
  s.SetString("k", "text");
  s.SetInt("j", 1);
  s.SetInt("j", 2);
  this->Reopen();
  const auto all = this->store_->All();
  // Five writes went to two keys, so two entries remain. The assertion also guards the indexing
  // below.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].key, "j");
  EXPECT_EQ(all[0].value, Value(int32_t{2}));
  EXPECT_EQ(all[1].key, "k");
  EXPECT_EQ(all[1].value, Value(std::string("text")));
  EXPECT_EQ(this->store_->GetFloat("k", -1.f), -1.f);
}

TYPED_TEST(SettingsStoreTest, DeleteKeyAndDeleteAll) {
  for (const char* key : {"a", "b", "c"}) this->store_->SetInt(key, 1);
  this->store_->DeleteKey("b");
  // Deleting an absent key must do nothing and log nothing; TearDown checks the log.
  this->store_->DeleteKey("never written");
  this->Reopen();
  EXPECT_EQ(this->Keys(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(this->store_->GetInt("b", 9), 9);

  this->store_->DeleteAll();
  // Checked before reopening as well, so the deletion must show at once and not just after a
  // restart.
  EXPECT_FALSE(this->store_->HasKey("a"));
  this->Reopen();
  EXPECT_TRUE(this->store_->All().empty());

  this->store_->SetInt("a", 3);  // the store goes on working as on a fresh install
  this->Reopen();
  EXPECT_EQ(this->store_->GetInt("a"), 3);
}

TYPED_TEST(SettingsStoreTest, AllIsSortedByKeyBytes) {
  // Bytes above 0x7F sort after ASCII; digits compare as text, not as numbers.
  for (const char* key : {"b", "\xC3\xA9t\xC3\xA9", "a", "B", "10RedMat", "2RedMat", "a b", ""}) {
    // The value repeats the key, so the last loop can tell whether each value stayed with its own
    // key.
    this->store_->SetString(key, key);
  }
  this->Reopen();
  // "10RedMat" comes before "2RedMat" because '1' is less than '2', and "B" (0x42) before "a"
  // (0x61). Comparing bytes as signed would wrongly put the 0xC3 key first.
  const std::vector<std::string> sorted = {"",  "10RedMat", "2RedMat", "B",
                                           "a", "a b",      "b",       "\xC3\xA9t\xC3\xA9"};
  EXPECT_EQ(this->Keys(), sorted);
  for (const auto& e : this->store_->All()) EXPECT_EQ(e.value, Value(e.key));
}

TYPED_TEST(SettingsStoreTest, KeysAndTextWithSqlInThemAreStoredLiterally) {
  const std::vector<std::string> keys = {
      "O'Brien_Life", "\"quoted\"_Hood_0", "x'); DROP TABLE settings; --",
      "a' OR '1'='1", "100%_Roof_?1",      "line\nbreak",
  };
  const std::string text = "'); DELETE FROM settings; --";
  this->store_->SetInt("Money", 700);
  for (const auto& key : keys) this->store_->SetString(key, text + key);
  // Pasted into a statement between quotes, this key would make the condition true for every row
  // and empty the table. The other keys surviving shows that it was matched as plain text.
  this->store_->DeleteKey("a' OR '1'='1");
  this->Reopen();

  std::vector<std::string> expected = {"Money"};
  for (const auto& key : keys) {
    if (key != "a' OR '1'='1") expected.push_back(key);
  }
  // std::string compares chars as unsigned bytes, the same order the store promises.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(this->Keys(), expected);
  EXPECT_EQ(this->store_->GetInt("Money"), 700);
  for (const auto& key : keys) {
    if (key != "a' OR '1'='1") {
      EXPECT_EQ(this->store_->GetString(key), text + key) << key;
    }
  }
}

TYPED_TEST(SettingsStoreTest, FloatsRoundTripBitForBit) {
  // These values expose lossy storage. nextafter(1, 2) is about 1.0000001, which six-digit text
  // would turn into 1, and 16777217 does not fit a float, so the literal itself is already
  // 16777216.
  const std::vector<float> values = {
      0.1f,
      1.f / 3.f,
      -0.f,
      std::nextafter(1.f, 2.f),
      16777217.f,
      std::numeric_limits<float>::denorm_min(),
      std::numeric_limits<float>::min(),
      std::numeric_limits<float>::max(),
      -std::numeric_limits<float>::max(),
      std::numeric_limits<float>::infinity(),
      -std::numeric_limits<float>::infinity(),
      std::bit_cast<float>(0x7FC01234u),  // a NaN with a payload
  };
  for (size_t i = 0; i < values.size(); ++i) {
    this->store_->SetFloat("f" + std::to_string(i), values[i]);
  }
  this->Reopen();
  for (size_t i = 0; i < values.size(); ++i) {
    // A NaN is not equal to itself and -0 equals 0, so only the bits can prove a match. The
    // default 42 is not among the values, so a lost key shows up.
    EXPECT_EQ(std::bit_cast<uint32_t>(this->store_->GetFloat("f" + std::to_string(i), 42.f)),
              std::bit_cast<uint32_t>(values[i]))
        << "value " << i;
  }
}

// Shortest means the fewest digits that still read back as the same float: 1/3 needs 0.33333334,
// while the smallest denormal, about 1.4e-45, needs just 1e-45. Text comes out without quotes.
TEST(FormatSettingValue, WritesEachTypeInItsShortestForm) {
  const std::vector<std::pair<Value, std::string>> cases = {
      {int32_t{0}, "0"},
      {int32_t{-42}, "-42"},
      {std::numeric_limits<int32_t>::min(), "-2147483648"},
      {0.1f, "0.1"},
      {0.95f, "0.95"},
      {100.f, "100"},
      {-2.5f, "-2.5"},
      {1.f / 3.f, "0.33333334"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {std::string("KVR"), "KVR"},
      {std::string(""), ""},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatSettingValue(value), text);
}

}  // namespace
}  // namespace carcity
