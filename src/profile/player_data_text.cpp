// Fallback rules, JSON output and text assignment of profile members.
#include <charconv>
#include <cstdio>

#include "profile/nrbf_stream.h"
#include "profile/player_data_codec.h"
#include "profile/player_data_fields.h"

namespace carcity {
namespace {

// Needs a count of at least 1, because entry 0 is written without a check. A count of 3 gives
// {true, false, false}.
std::vector<bool> FirstEntryOwned(size_t count) {
  std::vector<bool> list(count, false);
  list[0] = true;
  return list;
}

// Appends the text as a quoted JSON string. Bytes that do not form valid UTF-8 are replaced, so
// broken input still gives well-formed output.
void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  size_t i = 0;
  while (i < text.size()) {
    // Read as unsigned: where char is signed, bytes from 0x80 up would be negative and land in the
    // control character branch.
    const auto c = static_cast<uint8_t>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      // Copy one whole well-formed sequence, or replace the bad byte.
      size_t len = (c & 0xe0) == 0xc0 ? 2 : (c & 0xf0) == 0xe0 ? 3 : (c & 0xf8) == 0xf0 ? 4 : 1;
      // The lead byte only promises a length, so the range is checked first and the bytes after
      // it. A 0xc3 that ends the text promises 2 bytes, fails the range check and is replaced.
      if (len > 1 && i + len <= text.size() && nrbf::IsValidUtf8(text.substr(i, len))) {
        out.append(text.substr(i, len));
        i += len;
      } else {
        out += "\\ufffd";
        ++i;
      }
    }
  }
  out += '"';
}

// Returns false so that a caller can report and fail in one return statement; a null `error` drops
// the message.
bool SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

std::string UnknownField(std::string_view field) {
  std::string message = "unknown field '" + std::string(field) + "' (fields:";
  for (const auto& f : kProfileFields) message += " " + std::string(f.name);
  return message + ")";
}

// The whole text must be the number: "12x" stops before the end and fails, "2147483648" is out of
// range, and a leading '+' or space is not accepted. On failure *out may already hold a partial
// result such as 12.
bool ParseInt32(std::string_view text, int32_t* out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && ptr == end;
}

// Items must match exactly, without spaces. "1,0,true" gives {true, false, true}, empty text gives
// an empty list, and "1," fails on the empty item after the comma. On failure *out keeps the items
// read so far.
bool ParseBoolList(std::string_view text, std::vector<bool>* out) {
  out->clear();
  if (text.empty()) return true;
  for (;;) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    if (item == "1" || item == "true") {
      out->push_back(true);
    } else if (item == "0" || item == "false") {
      out->push_back(false);
    } else {
      return false;
    }
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

// Only absent lists are filled in; a list that is present but empty stays empty. Running it a
// second time changes nothing.
void ApplyProfileFallbacks(PlayerDataStorage& profile) {
  if (!profile.carsUnlocked) profile.carsUnlocked = FirstEntryOwned(kDefaultCarsUnlockedCount);
  if (!profile.customBodyUnlocked) {
    profile.customBodyUnlocked = FirstEntryOwned(kDefaultCustomBodyUnlockedCount);
  }
  if (!profile.customHeadUnlocked) {
    profile.customHeadUnlocked = FirstEntryOwned(kDefaultCustomHeadUnlockedCount);
  }
  // Zero stands for "not set", so a profile that really holds 0 gets the default as well.
  if (profile.TotalScore == 0) profile.TotalScore = kDefaultTotalScore;
}

PlayerDataStorage MakeDefaultProfile() {
  PlayerDataStorage profile;
  profile.PlayerName = "";
  ApplyProfileFallbacks(profile);
  return profile;
}

// Members come out in the order of kProfileFields. An absent list or text is written as null, an
// empty list as [].
std::string ProfileToJson(const PlayerDataStorage& profile) {
  std::string out = "{";
  bool first = true;
  for (const auto& f : kProfileFields) {
    if (!first) out += ',';
    first = false;
    AppendJsonString(out, f.name);
    out += ':';
    switch (f.kind) {
      case ProfileFieldKind::kInt32:
        out += std::to_string(profile.*f.int32Member);
        break;
      case ProfileFieldKind::kBoolList: {
        const auto& list = profile.*f.listMember;
        if (!list) {
          out += "null";
          break;
        }
        out += '[';
        for (size_t i = 0; i < list->size(); ++i) {
          if (i) out += ',';
          out += (*list)[i] ? "true" : "false";
        }
        out += ']';
        break;
      }
      case ProfileFieldKind::kText: {
        const auto& text = profile.*f.textMember;
        if (text) {
          AppendJsonString(out, *text);
        } else {
          out += "null";
        }
        break;
      }
    }
  }
  out += '}';
  return out;
}

// Each value is checked in full before it is assigned, so a failed call leaves the profile as it
// was.
bool SetProfileField(PlayerDataStorage& profile, std::string_view field, std::string_view value,
                     std::string* error) {
  const int index = FindProfileField(field);
  if (index < 0) return SetError(error, UnknownField(field));
  const ProfileField& f = kProfileFields[index];
  const std::string name(f.name);
  switch (f.kind) {
    case ProfileFieldKind::kInt32: {
      int32_t parsed;
      if (!ParseInt32(value, &parsed)) {
        return SetError(error, name + ": '" + std::string(value) +
                                   "' is not a whole number from -2147483648 to 2147483647");
      }
      profile.*f.int32Member = parsed;
      return true;
    }
    case ProfileFieldKind::kBoolList: {
      // Only lists read "null" as absent. For a text field the same word is stored as ordinary
      // text, and ClearProfileField is the way to make it absent.
      if (value == "null") {
        (profile.*f.listMember).reset();
        return true;
      }
      std::vector<bool> parsed;
      if (!ParseBoolList(value, &parsed)) {
        return SetError(error, name + ": '" + std::string(value) +
                                   "' is not a comma-separated list of 0, 1, true, false "
                                   "(or null)");
      }
      profile.*f.listMember = std::move(parsed);
      return true;
    }
    case ProfileFieldKind::kText:
      if (!nrbf::IsValidUtf8(value)) return SetError(error, name + ": the text is not UTF-8");
      profile.*f.textMember = std::string(value);
      return true;
  }
  return false;
}

// Makes a list or text absent, which differs from an empty one. Numbers have no absent state, so
// they are refused.
bool ClearProfileField(PlayerDataStorage& profile, std::string_view field, std::string* error) {
  const int index = FindProfileField(field);
  if (index < 0) return SetError(error, UnknownField(field));
  const ProfileField& f = kProfileFields[index];
  switch (f.kind) {
    case ProfileFieldKind::kInt32:
      return SetError(error, std::string(f.name) + " is a number and cannot be null");
    case ProfileFieldKind::kBoolList:
      (profile.*f.listMember).reset();
      return true;
    case ProfileFieldKind::kText:
      (profile.*f.textMember).reset();
      return true;
  }
  return false;
}

}  // namespace carcity
