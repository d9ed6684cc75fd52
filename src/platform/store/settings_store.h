#pragma once
// The settings store: one int32, float or text value per text key. Reading an absent key, or a key
// that holds another type than asked for, gives the caller's default; reading never creates a key.
// Every write goes out at the moment of the change; the writes of one player action can be grouped
// into a Transaction, so that a crash leaves either all of them stored or none.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace carcity {

struct SettingsEntry {
  using value_type = std::variant<int32_t, float, std::string>;
  std::string key;
  value_type value;
};

// Ints in decimal, floats in their shortest form that reads back to the same float, text as is.
std::string FormatSettingValue(const SettingsEntry::value_type& value);

class SettingsStore {
 public:
  using Value = SettingsEntry::value_type;

  virtual ~SettingsStore() = default;

  int32_t GetInt(std::string_view key, int32_t def = 0) const;
  float GetFloat(std::string_view key, float def = 0.f) const;
  std::string GetString(std::string_view key, std::string_view def = "") const;

  // A write replaces the key's value and its type.
  void SetInt(std::string_view key, int32_t value) { Put(key, Value(value)); }
  void SetFloat(std::string_view key, float value) { Put(key, Value(value)); }
  void SetString(std::string_view key, std::string_view value) {
    Put(key, Value(std::string(value)));
  }

  bool HasKey(std::string_view key) const { return Find(key) != nullptr; }
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;

  // Every entry, sorted by key byte by byte.
  virtual std::vector<SettingsEntry> All() const = 0;

  // Groups the writes made while it lives into one write to the disk, done when it ends. Nested
  // transactions join the outer one. Reads see the writes at once.
  class Transaction {
   public:
    explicit Transaction(SettingsStore& store) : store_(store) {
      if (store_.depth_++ == 0) store_.BeginWrites();
    }
    ~Transaction() {
      if (--store_.depth_ == 0) store_.CommitWrites();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

   private:
    SettingsStore& store_;
  };

 protected:
  // The value stored under `key`, or null. Valid until the next write.
  virtual const Value* Find(std::string_view key) const = 0;
  virtual void Put(std::string_view key, Value value) = 0;
  // The outermost transaction's start and end; a store that writes nothing to disk ignores them.
  virtual void BeginWrites() {}
  virtual void CommitWrites() {}

 private:
  int depth_ = 0;
};

}  // namespace carcity
