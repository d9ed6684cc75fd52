// Writes the profile record as the game always has.
#include "profile/player_data_codec.h"

#include <limits>
#include <stdexcept>

#include "profile/nrbf_stream.h"
#include "profile/player_data_fields.h"

namespace carcity {
namespace {

using nrbf::AsByte;
using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordType;

// Object ids share one number space within a stream, so the ids handed out for strings and arrays
// start after these two.
constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;

// Array lengths are signed 32-bit in the stream; a larger size would otherwise wrap to a wrong or
// negative count.
int32_t CheckedLength(size_t size) {
  if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    throw std::length_error("list too long for the profile stream");
  }
  return static_cast<int32_t>(size);
}

}  // namespace

std::vector<uint8_t> EncodeProfileNrbf(const PlayerDataStorage& profile,
                                       std::string_view libraryName) {
  nrbf::Writer w;
  // Serialization header: root id, header id, major and minor version.
  w.Record(RecordType::kSerializedStreamHeader);
  w.Int32(kRootId);
  w.Int32(-1);
  w.Int32(1);
  w.Int32(0);

  w.Record(RecordType::kBinaryLibrary);
  w.Int32(kLibraryId);
  w.String(libraryName);

  // Class info, member type info, library id.
  w.Record(RecordType::kClassWithMembersAndTypes);
  w.Int32(kRootId);
  w.String(kProfileClassName);
  w.Int32(static_cast<int32_t>(kProfileFields.size()));
  for (const auto& f : kProfileFields) w.String(f.name);
  for (const auto& f : kProfileFields) w.Byte(AsByte(StreamType(f.kind)));
  // The extra type bytes form a separate run after all the binary types. Text members add nothing
  // to it, because their binary type already says everything.
  for (const auto& f : kProfileFields) {
    if (f.kind == ProfileFieldKind::kInt32) w.Byte(AsByte(PrimitiveType::kInt32));
    if (f.kind == ProfileFieldKind::kBoolList) w.Byte(AsByte(PrimitiveType::kBoolean));
  }
  w.Int32(kLibraryId);

  // Member values; object ids go to referenced objects in the order they are met.
  int32_t nextId = kLibraryId + 1;
  // Lists are only referenced among the member values and written out afterwards. The pointers
  // lead into the caller's profile, which stays unchanged during the call, so no list is copied.
  std::vector<std::pair<int32_t, const std::vector<bool>*>> arrays;
  for (const auto& f : kProfileFields) {
    switch (f.kind) {
      case ProfileFieldKind::kInt32:
        // The class record has already declared the type, so the bare four bytes follow without a
        // record type byte.
        w.Int32(profile.*f.int32Member);
        break;
      case ProfileFieldKind::kBoolList: {
        const auto& list = profile.*f.listMember;
        if (!list) {
          w.Record(RecordType::kObjectNull);
          break;
        }
        w.Record(RecordType::kMemberReference);
        w.Int32(nextId);
        // A null member uses up no id. With every member set, carsUnlocked gets 3, PlayerName 4,
        // customBodyUnlocked 5 and customHeadUnlocked 6; without carsUnlocked the name gets 3.
        arrays.emplace_back(nextId++, &*list);
        break;
      }
      case ProfileFieldKind::kText: {
        const auto& text = profile.*f.textMember;
        if (!text) {
          w.Record(RecordType::kObjectNull);
          break;
        }
        w.Record(RecordType::kBinaryObjectString);
        w.Int32(nextId++);
        w.String(*text);
        break;
      }
    }
  }

  // The ids must be the ones written in the references above, since a reader joins the two by id
  // alone.
  for (const auto& [id, list] : arrays) {
    w.Record(RecordType::kArraySinglePrimitive);
    w.Int32(id);
    w.Int32(CheckedLength(list->size()));
    w.Byte(AsByte(PrimitiveType::kBoolean));
    for (bool b : *list) w.Byte(b ? 1 : 0);
  }

  w.Record(RecordType::kMessageEnd);
  return w.Take();
}

}  // namespace carcity
