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
  enet_uint32 cap = std::max<enet_uint32>(
      kResendIntervalCapMs, 2 * (peer->roundTripTime + 4 * peer->roundTripTimeVariance));
  for (ENetListIterator it = enet_list_begin(sent); it != enet_list_end(sent);
       it = enet_list_next(it)) {
    auto* command = reinterpret_cast<ENetOutgoingCommand*>(it);
    if (command->roundTripTimeout > cap) command->roundTripTimeout = cap;
  }
  // ENet looks at its resends again at nextTimeout, set from the first command in flight.
  auto* first = reinterpret_cast<ENetOutgoingCommand*>(enet_list_front(sent));
  enet_uint32 due = first->sentTime + first->roundTripTimeout;
  if (ENET_TIME_LESS(due, peer->nextTimeout)) peer->nextTimeout = due;
}

}  // namespace carcity::net
