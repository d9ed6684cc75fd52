// The wire codec: every message survives a round trip, and every damaged form is refused.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/net/bytes.h"
#include "platform/net/limits.h"
#include "platform/net/protocol_samples.h"

namespace carcity::net {
namespace {

// Messages are compared through their bytes: a sample is encoded, decoded and encoded again, and
// both encodings must match. A field that Decode lost or changed shows up as a difference wherever
// Encode writes it.
TEST(ProtocolTest, EveryMessageTypeRoundTrips) {
  auto samples = SampleMessages();
  // Holds the variant index of each sample seen, so several samples of one type count once.
  std::set<std::size_t> kinds;
  for (const auto& m : samples) {
    SCOPED_TRACE(static_cast<int>(TypeOf(m)));
    kinds.insert(m.index());
    auto bytes = Encode(m);
    // Byte 0 is the version and byte 1 the message type; Packet below builds the same two-byte
    // header by hand.
    EXPECT_EQ(bytes[0], kProtocolVersion);
    std::string why;
    auto back = Decode(bytes, &why);
    // Has to be an ASSERT, since the next line dereferences the result.
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(Encode(*back), bytes);
  }
  // Ties the samples to the variant: a message type added to Message without an entry in
  // SampleMessages fails here.
  EXPECT_EQ(kinds.size(), std::variant_size_v<Message>);
}

// Cuts each sample at every length from 0 to one byte short of whole, so no message may be a valid
// prefix of another. This also covers the empty packet and one holding only a version byte.
TEST(ProtocolTest, EveryTruncationAndAnyTrailingByteIsRefused) {
  for (const auto& m : SampleMessages()) {
    auto bytes = Encode(m);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      std::span<const uint8_t> prefix(bytes.data(), n);
      // The type is read from the whole packet, not the prefix, so it can be printed even for cuts
      // at 0 and 1.
      EXPECT_FALSE(Decode(prefix)) << "type " << int(bytes[1]) << " cut at " << n;
    }
    // Decode must use up its input exactly; one zero byte too many is enough for a refusal. The
    // prefixes above point into this vector, so it may grow only after that loop.
    bytes.push_back(0);
    EXPECT_FALSE(Decode(bytes));
  }
}

// Despite the name, the bytes are a whole packet with its version and type in front.
struct BadBody {
  const char* name;
  std::vector<uint8_t> bytes;
};

// Writes a valid header and lets the caller write the body field by field. This goes around Encode
// and the message structs, so a body can hold values that no proper message would.
std::vector<uint8_t> Packet(MsgType t, const std::function<void(ByteWriter&)>& body) {
  ByteWriter w;
  w.U8(kProtocolVersion);
  w.U8(static_cast<uint8_t>(t));
  body(w);
  return w.Take();
}

TEST(ProtocolTest, FieldsOutsideTheirLimitsAreRefused) {
  // Each case should break one rule and keep the fields before it valid, because the loop below
  // checks that a reason is given but not which one. In the text cases, c3 opens a two-byte
  // character that 28 cannot continue, and c0 af spells "/" in two bytes where one is enough.
  const BadBody cases[] = {
      {"wrong version", {kProtocolVersion + 1, static_cast<uint8_t>(MsgType::kJoinLobby)}},
      {"unknown type", {kProtocolVersion, 99}},
      {"long nickname", Packet(MsgType::kHello,
                               [](ByteWriter& w) {
                                 // One byte over the limit; the zero after it is a well-formed
                                 // count of no auth entries.
                                 w.Str(std::string(kMaxNicknameBytes + 1, 'a'));
                                 w.U8(0);
                               })},
      {"too many auth entries", Packet(MsgType::kHello,
                                       [](ByteWriter& w) {
                                         w.Str("a");
                                         w.U8(kMaxAuthEntries + 1);
                                       })},
      {"empty room name", Packet(MsgType::kJoinRoom, [](ByteWriter& w) { w.Str(""); })},
      {"invalid utf-8", Packet(MsgType::kJoinRoom, [](ByteWriter& w) { w.Str("\xc3\x28"); })},
      {"overlong utf-8", Packet(MsgType::kJoinRoom, [](ByteWriter& w) { w.Str("\xc0\xaf"); })},
      {"bool not 0 or 1", Packet(MsgType::kCreateRoom,
                                 [](ByteWriter& w) {
                                   w.Str("1");
                                   w.U8(10);
                                   // The 2 stands where a bool belongs; the 1 after it would be
                                   // accepted as one.
                                   w.U8(2);
                                   w.U8(1);
                                 })},
      {"rpc target", Packet(MsgType::kRpc,
                            [](ByteWriter& w) {
                              // Targets count from 0, so the count itself is the first value out
                              // of range.
                              w.U8(kRpcTargetCount);
                              w.I32(1001);
                              w.Str("M");
                              w.U8(0);
                            })},
      {"method with a space", Packet(MsgType::kRpc,
                                     [](ByteWriter& w) {
                                       w.U8(0);
                                       w.I32(1001);
                                       w.Str("Do it");
                                       w.U8(0);
                                     })},
      {"unknown value tag", Packet(MsgType::kRpc,
                                   [](ByteWriter& w) {
                                     w.U8(0);
                                     w.I32(1001);
                                     w.Str("M");
                                     w.U8(1);
                                     // The first tag past the known ones; no value bytes follow
                                     // because their size would depend on the type.
                                     w.U8(kValueTypeCount);
                                   })},
      {"too many arguments", Packet(MsgType::kRpc,
                                    [](ByteWriter& w) {
                                      w.U8(0);
                                      w.I32(1001);
                                      w.Str("M");
                                      w.U8(kMaxArguments + 1);
                                      // The loop runs to the limit inclusive, so all kMaxArguments
                                      // + 1 arguments are really there and the packet is not
                                      // refused merely for ending early.
                                      for (std::size_t i = 0; i <= kMaxArguments; ++i) {
                                        w.U8(0);
                                        w.I32(0);
                                      }
                                    })},
      {"long array", Packet(MsgType::kRpc,
                            [](ByteWriter& w) {
                              w.U8(0);
                              w.I32(1001);
                              w.Str("M");
                              w.U8(1);
                              w.U8(static_cast<uint8_t>(ValueType::kInt32Array));
                              w.U16(kMaxArrayElements + 1);
                              // As with the arguments, every announced element is present, which
                              // leaves the length as the thing at fault.
                              for (std::size_t i = 0; i <= kMaxArrayElements; ++i) w.I32(0);
                            })},
      {"array length past the end", Packet(MsgType::kRpc,
                                           [](ByteWriter& w) {
                                             w.U8(0);
                                             w.I32(1001);
                                             w.Str("M");
                                             w.U8(1);
                                             w.U8(static_cast<uint8_t>(ValueType::kFloatArray));
                                             // Announces 200 floats, which would take 800 bytes,
                                             // and then the packet ends.
                                             w.U16(200);
                                           })},
      {"zero view id", Packet(MsgType::kInstantiate,
                              [](ByteWriter& w) {
                                w.I32(0);
                                w.Str("P");
                                for (int i = 0; i < 7; ++i) w.F32(0);
                                w.U8(0);
                                w.U8(0);
                              })},
      {"large pose payload", Packet(MsgType::kPose,
                                    [](ByteWriter& w) {
                                      w.I32(1001);
                                      for (int i = 0; i < 7; ++i) w.F32(0);
                                      // One byte over the limit, with the loop below supplying as
                                      // many bytes as announced.
                                      w.U8(kMaxPosePayloadBytes + 1);
                                      for (std::size_t i = 0; i <= kMaxPosePayloadBytes; ++i)
                                        w.U8(0);
                                    })},
      {"empty scene", Packet(MsgType::kSetScene,
                             [](ByteWriter& w) {
                               w.I32(-1);
                               w.Str("");
                             })},
      {"negative build index", Packet(MsgType::kSetScene,
                                      [](ByteWriter& w) {
                                        w.I32(-5);
                                        w.Str("x");
                                      })},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(Decode(c.bytes, &why)) << c.name;
    // A refusal must also explain itself through the optional second parameter.
    EXPECT_FALSE(why.empty()) << c.name;
  }
  // One byte over the size limit, with a valid version and type so that the header is no ground
  // for refusal.
  std::vector<uint8_t> huge(kMaxMessageBytes + 1, 0);
  huge[0] = kProtocolVersion;
  huge[1] = static_cast<uint8_t>(MsgType::kJoinLobby);
  EXPECT_FALSE(Decode(huge));
}

TEST(ProtocolTest, CleanTextRules) {
  EXPECT_TRUE(IsCleanText("New Player 12345"));
  EXPECT_TRUE(IsCleanText("Игроков : 3 из 10"));
  EXPECT_TRUE(IsCleanText("\xf0\x9f\x9a\x97"));  // a 4-byte character
  EXPECT_FALSE(IsCleanText("tab\there"));
  // The explicit length keeps the NUL in the string; built from the literal alone it would end
  // before it and pass as "nul".
  EXPECT_FALSE(IsCleanText(std::string("nul\0", 4)));
  EXPECT_FALSE(IsCleanText("\xed\xa0\x80"));  // a surrogate
  // The byte e2 announces a three-byte character, but only two bytes are here.
  EXPECT_FALSE(IsCleanText("\xe2\x82"));      // cut short
  EXPECT_TRUE(IsIdentifier("RPC_SetHealthBar"));
  EXPECT_FALSE(IsIdentifier(""));
  EXPECT_FALSE(IsIdentifier("a/b"));
}

// The second argument is the largest number of values allowed: two pass against a limit of 2,
// three do not. The limits on string bytes and array elements are each tried at one over.
TEST(ProtocolTest, ClientSideValueChecks) {
  std::string why;
  EXPECT_TRUE(CheckValues({int32_t{1}, std::string("ok")}, 2, &why));
  EXPECT_FALSE(CheckValues({int32_t{1}, int32_t{2}, int32_t{3}}, 2, &why));
  EXPECT_FALSE(CheckValues({std::string(kMaxStringValueBytes + 1, 'a')}, 2, &why));
  EXPECT_FALSE(CheckValues({std::vector<float>(kMaxArrayElements + 1)}, 2, &why));
  // One bad element, here a line break, refuses the whole array.
  EXPECT_FALSE(CheckValues({std::vector<std::string>{"ok", "bad\n"}}, 2, &why));
  // Reads the reason left by the call just above, so that call has to stay last; the reason must
  // name the type of the refused value.
  EXPECT_NE(why.find("text[]"), std::string::npos);
}

}  // namespace
}  // namespace carcity::net
