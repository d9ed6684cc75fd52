// Reads the profile record from any well-formed stream of the class, without recursion and with
// every length checked against the bytes left before anything is allocated.
#include <array>
#include <map>
#include <string>
#include <variant>

#include "profile/nrbf_stream.h"
#include "profile/player_data_codec.h"
#include "profile/player_data_fields.h"

namespace carcity {
namespace {

using nrbf::AsByte;
using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordType;

// What a member value in the class record says: a null, or the id of an object somewhere in the
// stream (an inline string is registered as an object and referenced by its id).
struct MemberValue {
  // Used for Int32 members only; the two fields below serve lists and text.
  int32_t intValue = 0;
  bool isNull = false;
  // Stays 0 unless a reference or inline string sets it. Define refuses ids below 1, so 0 never
  // matches an object.
  int32_t refId = 0;
};

// Empty markers that hold an id without data. They let a reused id be noticed, and a list member
// that refers to the library or to the root be refused as the wrong kind.
struct LibraryObject {};
struct ClassObject {};
using StreamObject = std::variant<LibraryObject, ClassObject, std::vector<bool>, std::string>;

// A name from the stream, safe to put into a message: printable ASCII only, cut short.
std::string Quoted(std::string_view text) {
  std::string out = "'";
  for (size_t i = 0; i < text.size() && i < 64; ++i) {
    const char c = text[i];
    out += (c >= 0x20 && c < 0x7f) ? c : '?';
  }
  if (text.size() > 64) out += "...";
  return out + "'";
}

// Decodes in two phases, because a member may refer to an object that comes later in the stream.
// Reading stores each member as a plain value, a null or an id and collects objects by id; Resolve
// then joins them. The offset and the collected objects are never reset, so one decoder serves one
// Run.
class ProfileDecoder {
 public:
  explicit ProfileDecoder(std::span<const uint8_t> bytes) : in_(bytes) {}

  DecodeResult Run() {
    DecodeResult result;
    // The stages must run in this order, and the first failure stops the rest, so Resolve only
    // sees a stream that was read through to its end.
    if (!ReadHeader() || !ReadRecords() || !Resolve(&result)) {
      result.profile.reset();
      result.error = error_;
    }
    return result;
  }

 private:
  // Returns false so that callers can write "return Fail(...)". The first message wins, and its
  // offset is where the current record or member value starts, not the exact byte that failed.
  bool Fail(std::string message) {
    if (error_.empty()) {
      error_ = "byte " + std::to_string(recordStart_) + ": " + std::move(message);
    }
    return false;
  }
  bool Truncated(std::string_view what) { return Fail("stream ends inside " + std::string(what)); }
  bool BadString(std::string_view what) {
    return Fail("truncated or malformed length-prefixed string: " + std::string(what));
  }

  bool ReadHeader() {
    recordStart_ = in_.offset();
    // The type byte is checked before the rest is read, so a short file of another kind is
    // reported as not being such a stream rather than as truncated.
    uint8_t type;
    int32_t headerId, major, minor;
    if (!in_.Byte(&type)) return Truncated("the serialization header");
    if (type != AsByte(RecordType::kSerializedStreamHeader)) {
      return Fail("not a binary serialization stream (no header record)");
    }
    if (!in_.Int32(&rootId_) || !in_.Int32(&headerId) || !in_.Int32(&major) || !in_.Int32(&minor)) {
      return Truncated("the serialization header");
    }
    if (major != 1 || minor != 0) {
      return Fail("unsupported format version " + std::to_string(major) + "." +
                  std::to_string(minor));
    }
    // Define only accepts positive ids, so a root id of 0 or less could never be matched by a
    // class object.
    if (rootId_ <= 0) return Fail("root object id " + std::to_string(rootId_) + " is not positive");
    return true;
  }

  // Reads top-level records until the message end. Each pass consumes at least the type byte or
  // fails, so the loop is bounded by the input size. The member values of the root are consumed
  // inside ReadRootClass and do not come through here.
  bool ReadRecords() {
    for (;;) {
      recordStart_ = in_.offset();
      uint8_t type;
      if (!in_.Byte(&type)) return Truncated("the record list (no message end)");
      bool ok;
      switch (static_cast<RecordType>(type)) {
        case RecordType::kMessageEnd:
          if (in_.remaining() != 0) {
            // Points the message at the first extra byte instead of at the message end record.
            recordStart_ = in_.offset();
            return Fail(std::to_string(in_.remaining()) + " bytes after the message end");
          }
          return true;
        case RecordType::kBinaryLibrary:
          ok = ReadLibrary();
          break;
        case RecordType::kClassWithMembersAndTypes:
          ok = ReadRootClass(/*withLibrary=*/true);
          break;
        case RecordType::kSystemClassWithMembersAndTypes:
          ok = ReadRootClass(/*withLibrary=*/false);
          break;
        case RecordType::kBinaryObjectString:
          ok = ReadStringObject();
          break;
        case RecordType::kArraySinglePrimitive:
          ok = ReadArraySinglePrimitive();
          break;
        case RecordType::kBinaryArray:
          ok = ReadBinaryArray();
          break;
        default:
          ok = Fail("unexpected record type " + std::to_string(type));
          break;
      }
      if (!ok) return false;
    }
  }

  // Registers an object under its id for libraries, strings, arrays and the root alike. emplace
  // leaves an existing entry untouched and reports it, which is how a repeated id is found.
  bool Define(int32_t id, StreamObject object) {
    if (id <= 0) return Fail("object id " + std::to_string(id) + " is not positive");
    if (!objects_.emplace(id, std::move(object)).second) {
      return Fail("object id " + std::to_string(id) + " is used twice");
    }
    return true;
  }

  bool ReadLibrary() {
    int32_t id;
    std::string name;
    if (!in_.Int32(&id)) return Truncated("a library record");
    if (!in_.String(&name)) return BadString("library name");
    return Define(id, LibraryObject{});
  }

  // Serves both a string record of its own and a name written inline as a member value. In the
  // second case idOut receives the id, so that Resolve can treat the inline name like any
  // reference.
  bool ReadStringObject(int32_t* idOut = nullptr) {
    int32_t id;
    std::string text;
    if (!in_.Int32(&id)) return Truncated("a string record");
    if (!in_.String(&text)) return BadString("string value");
    if (!nrbf::IsValidUtf8(text)) return Fail("string " + std::to_string(id) + " is not UTF-8");
    if (idOut) *idOut = id;
    return Define(id, std::move(text));
  }

  // Boolean values, one byte each, 0 or 1. `length` has been checked against the bytes left.
  bool ReadBooleans(int32_t id, int32_t length) {
    std::span<const uint8_t> raw;
    if (!in_.Bytes(static_cast<size_t>(length), &raw)) return Truncated("a Boolean array");
    std::vector<bool> values;
    values.reserve(raw.size());
    // A strict 0 or 1 is required, so a byte such as 2 is an error and not silently taken as true.
    for (uint8_t b : raw) {
      if (b > 1)
        return Fail("Boolean array " + std::to_string(id) + " holds a byte other than 0 or 1");
      values.push_back(b == 1);
    }
    return Define(id, std::move(values));
  }

  // Each element takes one byte, so the bytes left are an upper limit for the length: 14 entries
  // with 10 bytes left fail here, before any memory is reserved. The sign must be tested first, as
  // a negative length would turn into a huge size_t.
  bool CheckArrayLength(int32_t length) {
    if (length < 0) return Fail("negative array length");
    if (static_cast<size_t>(length) > in_.remaining()) {
      return Fail("array length " + std::to_string(length) + " exceeds the " +
                  std::to_string(in_.remaining()) + " bytes left");
    }
    return true;
  }

  bool ReadArraySinglePrimitive() {
    int32_t id, length;
    uint8_t type;
    if (!in_.Int32(&id) || !in_.Int32(&length) || !in_.Byte(&type)) {
      return Truncated("an array record");
    }
    if (type != AsByte(PrimitiveType::kBoolean)) {
      return Fail("array " + std::to_string(id) + " has primitive type " + std::to_string(type) +
                  ", not Boolean");
    }
    // By now the id, length and type are consumed, so the bytes left begin with the values
    // themselves.
    return CheckArrayLength(length) && ReadBooleans(id, length);
  }

  // The more general array form, accepted only where it means the same as the single primitive
  // one: one dimension, Boolean items.
  bool ReadBinaryArray() {
    int32_t id, rank, length;
    uint8_t arrayType, itemType, primitive;
    if (!in_.Int32(&id) || !in_.Byte(&arrayType) || !in_.Int32(&rank)) {
      return Truncated("a binary array record");
    }
    // Must be settled before the length is read, since the record holds one length per dimension
    // and the layout read below fits only rank 1.
    if (arrayType != static_cast<uint8_t>(nrbf::BinaryArrayType::kSingle) || rank != 1) {
      return Fail("array " + std::to_string(id) + " is not a single-dimension array");
    }
    if (!in_.Int32(&length) || !in_.Byte(&itemType) || !in_.Byte(&primitive)) {
      return Truncated("a binary array record");
    }
    if (itemType != AsByte(BinaryType::kPrimitive) ||
        primitive != AsByte(PrimitiveType::kBoolean)) {
      return Fail("array " + std::to_string(id) + " is not an array of Boolean");
    }
    return CheckArrayLength(length) && ReadBooleans(id, length);
  }

  // Reads the class record and then the member values that follow it directly. The names come in
  // any order, so everything after them is interpreted through the order they set up.
  bool ReadRootClass(bool withLibrary) {
    if (haveRoot_) return Fail("a second class record");
    int32_t id, memberCount;
    std::string className;
    if (!in_.Int32(&id)) return Truncated("the class record");
    if (!in_.String(&className)) return BadString("class name");
    if (className != kProfileClassName) {
      return Fail("class is " + Quoted(className) + ", not " + std::string(kProfileClassName));
    }
    if (id != rootId_) {
      return Fail("class object id " + std::to_string(id) + " is not the root id " +
                  std::to_string(rootId_));
    }
    if (!in_.Int32(&memberCount)) return Truncated("the class record");
    // Together with the refusal of unknown and repeated names below, the exact count proves that
    // every table field occurs once, so no entry of values_ is left unread.
    if (memberCount != static_cast<int32_t>(kProfileFields.size())) {
      return Fail("class has " + std::to_string(memberCount) + " members, expected " +
                  std::to_string(kProfileFields.size()));
    }

    // Member names, in stream order, mapped onto our fields.
    std::array<int, kProfileFields.size()> order{};
    std::array<bool, kProfileFields.size()> seen{};
    // Each entry takes the table index of the member at that place in the stream. If the stream
    // starts with money, the first entry becomes 1 and the first value read later goes to
    // values_[1].
    for (auto& field : order) {
      std::string name;
      if (!in_.String(&name)) return BadString("member name");
      field = FindProfileField(name);
      // This test has to come before seen is indexed, because an unknown name gives -1.
      if (field < 0) return Fail("unknown member " + Quoted(name));
      if (seen[field]) return Fail("member " + Quoted(name) + " appears twice");
      seen[field] = true;
    }

    // Binary type of each member, then the additional type info of the primitive ones.
    for (int field : order) {
      uint8_t type;
      if (!in_.Byte(&type)) return Truncated("the member types");
      if (type != AsByte(StreamType(kProfileFields[field].kind))) {
        return Fail("member '" + std::string(kProfileFields[field].name) + "' has binary type " +
                    std::to_string(type));
      }
    }
    // A second pass is needed because the stream lists the binary types of all members before the
    // first extra type byte.
    for (int field : order) {
      const ProfileFieldKind kind = kProfileFields[field].kind;
      // Text members have no extra byte; reading one here would shift everything after it.
      if (kind == ProfileFieldKind::kText) continue;
      const PrimitiveType want =
          kind == ProfileFieldKind::kInt32 ? PrimitiveType::kInt32 : PrimitiveType::kBoolean;
      uint8_t primitive;
      if (!in_.Byte(&primitive)) return Truncated("the member types");
      if (primitive != AsByte(want)) {
        return Fail("member '" + std::string(kProfileFields[field].name) + "' has primitive type " +
                    std::to_string(primitive));
      }
    }
    if (withLibrary) {
      int32_t libraryId;
      if (!in_.Int32(&libraryId)) return Truncated("the class record");
      // Only libraries already read are in the map, so the library record has to precede the
      // class. The kind is tested too, since the id could belong to a string or an array.
      auto it = objects_.find(libraryId);
      if (it == objects_.end() || !std::holds_alternative<LibraryObject>(it->second)) {
        return Fail("class refers to library " + std::to_string(libraryId) +
                    ", which is not defined before it");
      }
    }
    // The root takes its id now so a later object with the same id is a duplicate.
    if (!Define(id, ClassObject{})) return false;
    haveRoot_ = true;

    // Values follow in stream order but are stored by table index, which is what Resolve walks.
    for (int field : order) {
      recordStart_ = in_.offset();
      if (!ReadMemberValue(kProfileFields[field], &values_[field])) return false;
    }
    return true;
  }

  // Reads one value without following references. An Int32 is four bare bytes; a list or text
  // value starts with a record type byte.
  bool ReadMemberValue(const ProfileField& field, MemberValue* value) {
    if (field.kind == ProfileFieldKind::kInt32) {
      if (!in_.Int32(&value->intValue)) return Truncated("the member values");
      return true;
    }
    // Repeats only after a library record, which is not a value itself; the same member is then
    // still waiting for its own.
    for (;;) {
      recordStart_ = in_.offset();
      uint8_t type;
      if (!in_.Byte(&type)) return Truncated("the member values");
      switch (static_cast<RecordType>(type)) {
        case RecordType::kBinaryLibrary:  // may precede any member value
          if (!ReadLibrary()) return false;
          continue;
        case RecordType::kObjectNull:
          value->isNull = true;
          return true;
        case RecordType::kMemberReference:
          if (!in_.Int32(&value->refId)) return Truncated("a member reference");
          return true;
        case RecordType::kBinaryObjectString:
          // The break leaves the switch and reaches the failure below, so an inline string in
          // place of a list is refused.
          if (field.kind != ProfileFieldKind::kText) break;
          return ReadStringObject(&value->refId);
        default:
          break;
      }
      return Fail("member '" + std::string(field.name) + "' has a value record of type " +
                  std::to_string(type));
    }
  }

  // Turns the stored member values into a profile once all objects are known. It fills a local
  // record and hands it over at the end, so a failure halfway leaves no partial profile in the
  // result.
  bool Resolve(DecodeResult* result) {
    // The whole input has been read here, so messages from this stage carry the total stream
    // length as their offset.
    recordStart_ = in_.offset();
    if (!haveRoot_) return Fail("no PlayerData_Storage object in the stream");
    PlayerDataStorage profile;
    for (size_t i = 0; i < kProfileFields.size(); ++i) {
      const ProfileField& f = kProfileFields[i];
      const MemberValue& v = values_[i];
      if (f.kind == ProfileFieldKind::kInt32) {
        profile.*f.int32Member = v.intValue;
        continue;
      }
      if (v.isNull) continue;  // the optional stays empty
      auto it = objects_.find(v.refId);
      if (it == objects_.end()) {
        return Fail("member '" + std::string(f.name) + "' refers to object " +
                    std::to_string(v.refId) + ", which is not in the stream");
      }
      if (f.kind == ProfileFieldKind::kBoolList) {
        const auto* list = std::get_if<std::vector<bool>>(&it->second);
        if (!list) {
          return Fail("member '" + std::string(f.name) + "' refers to object " +
                      std::to_string(v.refId) + ", which is not a Boolean array");
        }
        // Copied rather than moved out of the map, because two members may refer to the same array
        // and both must get its contents.
        profile.*f.listMember = *list;
      } else {
        const auto* text = std::get_if<std::string>(&it->second);
        if (!text) {
          return Fail("member '" + std::string(f.name) + "' refers to object " +
                      std::to_string(v.refId) + ", which is not a string");
        }
        profile.*f.textMember = *text;
      }
    }
    result->profile = std::move(profile);
    return true;
  }

  nrbf::Reader in_;
  size_t recordStart_ = 0;
  std::string error_;
  int32_t rootId_ = 0;
  bool haveRoot_ = false;
  // Indexed like kProfileFields, whatever order the stream used.
  std::array<MemberValue, kProfileFields.size()> values_{};
  // Holds every object by id until Resolve has run; ids come from the input and may be sparse, so
  // they serve as keys and not as indices.
  std::map<int32_t, StreamObject> objects_;
};

}  // namespace

// The decoder only views the bytes, while the result owns copies of its lists and text, so the
// caller may release the input after this returns.
DecodeResult DecodeProfileNrbf(std::span<const uint8_t> bytes) {
  return ProfileDecoder(bytes).Run();
}

}  // namespace carcity
