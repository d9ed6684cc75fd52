#include "platform/net/enet_resend.h"

#include <enet/enet.h>
#include <enet/time.h>

#include <algorithm>

#include "platform/net/limits.h"

namespace carcity::net {

void CapResendInterval(ENetPeer* peer) {
  if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->state == ENET_PEER_STATE_ZOMBIE) return;
  ENetList* sent = &peer->sentReliableCommands;
  if (enet_list_empty(sent)) return;
  // A connected peer that has acknowledged nothing for a while is probably gone: only its oldest
  // command keeps a capped interval, so that its timeout is still noticed on time, and the rest
  // back off as ENet would instead of being resent to nobody.
  bool connected =
      peer->state == ENET_PEER_STATE_CONNECTED || peer->state == ENET_PEER_STATE_DISCONNECT_LATER;
  bool quiet = connected && ENET_TIME_DIFFERENCE(peer->host->serviceTime, peer->lastReceiveTime) >
                                kResendCapQuietMs;
  enet_uint32 cap = std::max<enet_uint32>(
      kResendIntervalCapMs, 2 * (peer->roundTripTime + 4 * peer->roundTripTimeVariance));
  // The oldest commands in flight are the ones holding the ordered channel up; a long list is
  // only looked at from its front.
  std::size_t limit = quiet ? 1 : kResendCapMaxCommands, walked = 0;
  for (ENetListIterator it = enet_list_begin(sent); it != enet_list_end(sent) && walked < limit;
       it = enet_list_next(it), ++walked) {
    auto* command = reinterpret_cast<ENetOutgoingCommand*>(it);
    if (command->roundTripTimeout > cap) command->roundTripTimeout = cap;
  }
  // ENet looks at its resends again at nextTimeout, set from the first command in flight.
  auto* first = reinterpret_cast<ENetOutgoingCommand*>(enet_list_front(sent));
  enet_uint32 due = first->sentTime + first->roundTripTimeout;
  if (ENET_TIME_LESS(due, peer->nextTimeout)) peer->nextTimeout = due;
}

}  // namespace carcity::net
