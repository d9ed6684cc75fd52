#pragma once
// ENet doubles a reliable command's resend interval after every loss and never stops doubling.
// On a link that loses one datagram in five, a few losses in a row leave an ordered channel
// waiting seconds for one resend, and a wait that reaches the peer timeout ends a connection
// that is alive. Both sides cap the interval instead, so a live peer on a bad link keeps being
// heard from and only a peer that is really gone runs into the timeout.
struct _ENetPeer;

namespace carcity::net {

// The cap is twice the peer's resend interval for an average round trip, and never below
// kResendIntervalCapMs. Call every few tens of milliseconds per peer, connecting ones too.
void CapResendInterval(_ENetPeer* peer);

}  // namespace carcity::net
