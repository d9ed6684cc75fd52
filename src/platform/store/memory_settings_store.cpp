/*
 * Keeps settings in a sorted map, so All lists them in key order.
 */
#include "platform/store/memory_settings_store.h"

namespace carcity {

void MemorySettingsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

std::vector<SettingsEntry> MemorySettingsStore::All() const {
  std::vector<SettingsEntry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back({key, value});
  return out;
}

// The pointer refers to the map's own value: a later Put on that key changes what it shows, and
// deleting the key leaves it dangling.
const SettingsStore::Value* MemorySettingsStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

// Looking up first means a std::string key is built only for a new entry.
void MemorySettingsStore::Put(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
}

}  // namespace carcity
