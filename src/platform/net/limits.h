#pragma once
// Every limit of the room service and its wire protocol, in one place. The server enforces them;
// the client checks the ones it can before sending so that a well-behaved game never trips them.
#include <cstddef>
#include <cstdint>

namespace carcity::net {

// ---- Wire protocol ----
inline constexpr uint8_t kProtocolVersion = 3;  // first byte of every packet
// The oldest version the server still serves. A client's version is the first byte of its
// hello; the server answers each client in its own version and never sends it a message that
// version lacks (version 1 has no Redirect, versions 1 and 2 no kept seats).
inline constexpr uint8_t kOldestProtocolVersion = 1;
inline constexpr std::size_t kMaxAddressBytes = 128;  // "host:port" in a Redirect
inline constexpr uint16_t kDefaultPort = 5055;
inline constexpr std::size_t kSeatTokenBytes = 32;  // hex digits of a resume token
// A player whose connection drops keeps its seat this long (carcity-server --rejoin-seconds).
inline constexpr uint32_t kSeatKeepMs = 60000;

// ENet channels: room traffic and remote calls are reliable and ordered; poses are unreliable
// and sequenced (a late pose is dropped rather than delivered after a newer one).
inline constexpr uint8_t kReliableChannel = 0;
inline constexpr uint8_t kPoseChannel = 1;
inline constexpr std::size_t kChannelCount = 2;  // ENet's default limit is 255

// ---- ENet host limits (ENet's defaults in brackets) ----
inline constexpr std::size_t kEnetMaxPacketSize = 16 * 1024;    // [32 MiB]
inline constexpr std::size_t kEnetMaxWaitingData = 256 * 1024;  // [32 MiB] per peer
inline constexpr std::size_t kEnetMaxPeersPerAddress = 32;      // [4095]
inline constexpr std::size_t kServerMaxPeers = 2048;            // ENet allows 4095 per host
// The server's UDP socket buffers [ENet: 256 KiB]: room for bursts from a thousand clients, so
// the kernel does not drop datagrams that ENet would then resend a round trip later.
inline constexpr int kServerSocketBufferBytes = 4 * 1024 * 1024;
// A peer is dropped when nothing it was sent has been acknowledged for 10 s. Resends are never
// further apart than kResendIntervalCapMs (or two average round trips), so on a link losing 20%
// each way a live peer is acknowledged many times a second; only a peer that is gone gets there.
inline constexpr uint32_t kPeerTimeoutLimit = 32;         // [32]
inline constexpr uint32_t kPeerTimeoutMinimumMs = 10000;  // [5000]
inline constexpr uint32_t kPeerTimeoutMaximumMs = 10000;  // [30000]
inline constexpr uint32_t kResendIntervalCapMs = 500;     // [no cap: doubles after every loss]
inline constexpr uint32_t kResendCapCheckMs = 50;
inline constexpr uint32_t kResendCapQuietMs = 1000;  // then only the oldest command is capped
inline constexpr std::size_t kResendCapMaxCommands = 64;

// ---- Connection requests (checked before ENet gives a request a peer slot) ----
// Half-open: asked to connect, not yet acknowledged our answer. A real client needs one round
// trip (a few more on a lossy link); a flood of requests never completes.
inline constexpr std::size_t kMaxHalfOpenPerAddress = 8;
inline constexpr std::size_t kMaxHalfOpenTotal = 512;  // beyond it the oldest is ended
inline constexpr uint32_t kHalfOpenTimeoutMs = 15000;  // like the hello, allows for heavy loss
inline constexpr uint32_t kHandshakeSweepMs = 50;      // how often the hosts recount them
inline constexpr uint32_t kFloodQuietMs = 2000;        // a flood is over after this long quiet
inline constexpr std::size_t kFloodLogAfter = 100;     // refusals before a flood is logged

// ---- Messages ----
inline constexpr std::size_t kMaxMessageBytes = 8 * 1024;  // one encoded message
inline constexpr std::size_t kMaxNicknameBytes = 64;
inline constexpr std::size_t kMaxUserIdBytes = 32;
inline constexpr std::size_t kMaxRoomNameBytes = 64;
inline constexpr std::size_t kMaxSceneNameBytes = 128;
inline constexpr std::size_t kMaxPrefabNameBytes = 128;
inline constexpr std::size_t kMaxMethodNameBytes = 64;
inline constexpr std::size_t kMaxAuthEntries = 8;
inline constexpr std::size_t kMaxAuthKeyBytes = 32;
inline constexpr std::size_t kMaxAuthValueBytes = 256;
inline constexpr std::size_t kMaxStringValueBytes = 1024;  // one text argument
inline constexpr std::size_t kMaxArguments = 32;           // per remote call
inline constexpr std::size_t kMaxArrayElements = 256;      // per array argument
inline constexpr std::size_t kMaxInstantiationData = 8;    // values passed with an instantiation
inline constexpr std::size_t kMaxInstantiationDataBytes = 256;
inline constexpr std::size_t kMaxPosePayloadBytes = 32;
inline constexpr std::size_t kMaxRoomListEntriesPerMessage = 100;
inline constexpr std::size_t kMaxPlayersInJoinMessage = 64;

// ---- Rooms ----
inline constexpr int kMaxPlayersPerRoom = 16;  // a room asking for 0 (no limit) gets this many
inline constexpr std::size_t kMaxRooms = 1000;
// Rooms are counted against the address of the player who created them while they exist, so
// that no single source can take every room; one player may create only so many a minute.
inline constexpr std::size_t kMaxRoomsPerAddress = 8;
inline constexpr uint32_t kRoomCreationsPerMinute = 10;  // per peer, also the burst

inline constexpr int32_t kViewIdsPerActor = 1000;  // view id = actor * 1000 + n, n in 1..999
inline constexpr std::size_t kMaxViewsPerActor = 64;
// Views change hands, so the room has its own cap as well.
inline constexpr std::size_t kMaxViewsPerRoom = kMaxPlayersPerRoom * kMaxViewsPerActor;
inline constexpr int32_t kMaxActorNumber = 2'000'000;  // keeps view ids inside int32
// Calls kept for later joiners. At the limit a buffered call is still delivered to everyone in
// the room but no longer kept; the room logs that once.
inline constexpr std::size_t kMaxBufferedCallsPerRoom = 2048;
inline constexpr std::size_t kMaxBufferedBytesPerRoom = 256 * 1024;

// ---- Per peer ----
inline constexpr uint32_t kRateLimitMessagesPerSecond = 400;
inline constexpr uint32_t kRateLimitMessageBurst = 800;
inline constexpr uint32_t kRateLimitBytesPerSecond = 256 * 1024;
inline constexpr uint32_t kRateLimitByteBurst = 512 * 1024;
// Data queued by the server for one peer and not yet acknowledged; a peer that falls this far
// behind is dropped instead of growing the server's memory.
inline constexpr std::size_t kMaxQueuedBytesPerPeer = 2 * 1024 * 1024;
// Both allow for a handshake through heavy loss (ENet resends with growing gaps).
inline constexpr uint32_t kHandshakeTimeoutMs = 15000;  // connect to hello
inline constexpr uint32_t kConnectTimeoutMs = 15000;    // a client's connect to welcome

inline constexpr uint32_t kRoomListIntervalMs = 100;  // lobby updates are batched this often

}  // namespace carcity::net
