// Fuzz target for the profile file decoder. Every accepted stream must survive a round trip:
// encoding the decoded record and decoding that again gives the same record.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "profile/nrbf_stream.h"
#include "profile/player_data_codec.h"

namespace {

using carcity::PlayerDataStorage;
using carcity::nrbf::RecordType;

// A stream laid out unlike our own writer's: no library (system class record), members in
// reverse order, the lists as binary array records, one written before the root, the name by
// reference to a string placed after it.
std::vector<uint8_t> OtherLayoutSeed() {
  carcity::nrbf::Writer w;
  w.Record(RecordType::kSerializedStreamHeader);
  for (int32_t v : {5, -1, 1, 0}) w.Int32(v);
  auto boolArray = [&w](int32_t id, std::initializer_list<uint8_t> values) {
    w.Record(RecordType::kBinaryArray);
    w.Int32(id);
    w.Byte(0);  // single
    w.Int32(1);
    w.Int32(static_cast<int32_t>(values.size()));
    w.Byte(0);  // primitive
    w.Byte(1);  // Boolean
    for (uint8_t b : values) w.Byte(b);
  };
  boolArray(9, {1, 0, 1, 1});
  w.Record(RecordType::kSystemClassWithMembersAndTypes);
  w.Int32(5);
  w.String("PlayerData_Storage");
  w.Int32(9);
  for (const char* name : {"customHeadUnlocked", "customBodyUnlocked", "customHead", "customBody",
                           "PlayerName", "carsUnlocked", "TotalScore", "money", "currentCar"}) {
    w.String(name);
  }
  for (uint8_t t : {7, 7, 0, 0, 1, 7, 0, 0, 0}) w.Byte(t);
  for (uint8_t t : {1, 1, 8, 8, 1, 8, 8, 8}) w.Byte(t);
  w.Record(RecordType::kMemberReference);
  w.Int32(9);
  w.Record(RecordType::kObjectNull);
  w.Int32(3);
  w.Int32(1);
  w.Record(RecordType::kMemberReference);
  w.Int32(11);
  w.Record(RecordType::kMemberReference);
  w.Int32(10);
  w.Int32(0);
  w.Int32(99999);
  w.Int32(2);
  boolArray(10, {});
  w.Record(RecordType::kBinaryObjectString);
  w.Int32(11);
  w.String("Gonz\xc3\xa1lez");
  w.Record(RecordType::kMessageEnd);
  return w.Take();
}

std::vector<std::vector<uint8_t>> Seeds() {
  PlayerDataStorage full = carcity::MakeDefaultProfile();
  full.money = 123456;
  full.currentCar = 4;
  full.PlayerName = "Player \xe2\x82\xbd";
  PlayerDataStorage nulls;
  PlayerDataStorage empties;
  empties.carsUnlocked = std::vector<bool>{};
  empties.customBodyUnlocked = std::vector<bool>{};
  empties.customHeadUnlocked = std::vector<bool>{};
  empties.PlayerName = "";
  return {carcity::EncodeProfileNrbf(full), carcity::EncodeProfileNrbf(nulls),
          carcity::EncodeProfileNrbf(empties, "Other, Version=1.0.0.0"), OtherLayoutSeed()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const carcity::DecodeResult first = carcity::DecodeProfileNrbf(std::span(data, size));
  if (!first) {
    if (first.error.empty()) __builtin_trap();
    return 0;
  }
  (void)carcity::ProfileToJson(*first.profile);
  const carcity::DecodeResult again =
      carcity::DecodeProfileNrbf(carcity::EncodeProfileNrbf(*first.profile));
  if (!again || !(*again.profile == *first.profile)) __builtin_trap();
  return 0;
}

// The seed hooks are only ever called from C++ (the standalone runner).
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
extern "C" size_t CarcityFuzzSeedCount() {
  return Seeds().size();
}

extern "C" std::vector<uint8_t> CarcityFuzzSeed(size_t index) {
  return Seeds().at(index);
}
