/*
 * Typed reads for any store, built on its virtual Find. std::get_if gives null for a value of
 * another type, so an absent key and a mismatched one both end at the caller's default, with no
 * conversion between int and float.
 */
#include "platform/store/settings_store.h"

#include <charconv>
#include <type_traits>

namespace carcity {

std::string FormatSettingValue(const SettingsEntry::value_type& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
          return v;
        } else {
          // Ample room: an int32 takes at most 11 characters and a shortest-form float about 15.
          char buf[32];
          auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
          return std::string(buf, end);
        }
      },
      value);
}

int32_t SettingsStore::GetInt(std::string_view key, int32_t def) const {
  const Value* v = Find(key);
  const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
  return i ? *i : def;
}

float SettingsStore::GetFloat(std::string_view key, float def) const {
  const Value* v = Find(key);
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : def;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) const {
  const Value* v = Find(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(def);
}

}  // namespace carcity
