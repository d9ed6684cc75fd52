#pragma once
// A settings store that lives only as long as the process: used by tests, and by the game when the
// data folder cannot hold a database.
#include <functional>
#include <map>
#include <string>

#include "platform/store/settings_store.h"

namespace carcity {

class MemorySettingsStore final : public SettingsStore {
 public:
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override { values_.clear(); }
  std::vector<SettingsEntry> All() const override;

 protected:
  const Value* Find(std::string_view key) const override;
  void Put(std::string_view key, Value value) override;

 private:
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace carcity
