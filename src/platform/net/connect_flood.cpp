#include "platform/net/connect_flood.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace carcity::net {

long SendConnectFlood(const ConnectFloodOptions& o, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return -1L;
  };
  if (o.server_port == 0 || o.addresses < 1 || o.addresses > 60000 || o.ports_per_address < 1 ||
      o.ports_per_address > 64 || o.per_second <= 0 || o.per_second > 100000 || o.seconds <= 0 ||
      o.seconds > 120)
    return fail("flood options out of bounds");
  std::vector<int> fds;
  auto close_all = [&] {
    for (int fd : fds) close(fd);
  };
  for (int a = 0; a < o.addresses; ++a) {
    for (int p = 0; p < o.ports_per_address; ++p) {
      int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (fd < 0) {
        close_all();
        return fail("cannot create a socket");
      }
      sockaddr_in local{};
      local.sin_family = AF_INET;
      local.sin_addr.s_addr = htonl((127u << 24) | (1u << 16) | static_cast<uint32_t>(a + 1));
      fds.push_back(fd);
      if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        close_all();
        return fail("cannot bind a loopback source address");
      }
    }
  }
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  server.sin_port = htons(o.server_port);

  std::mt19937 rng(o.seed);
  auto start = std::chrono::steady_clock::now();
  long total = static_cast<long>(o.per_second * o.seconds);
  long sent = 0;
  std::vector<uint8_t> datagram(sizeof(ENetProtocolHeader) + sizeof(ENetProtocolConnect));
  while (sent < total) {
    // Everything due by now, then a short sleep: an even pace at any rate.
    double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long due = std::min(total, static_cast<long>(elapsed * o.per_second) + 1);
    for (; sent < due; ++sent) {
      ENetProtocolHeader header{};
      header.peerID = ENET_HOST_TO_NET_16(static_cast<uint16_t>(
          int{ENET_PROTOCOL_MAXIMUM_PEER_ID} | int{ENET_PROTOCOL_HEADER_FLAG_SENT_TIME}));
      header.sentTime = ENET_HOST_TO_NET_16(static_cast<uint16_t>(sent));
      ENetProtocolConnect c{};
      c.header.command = static_cast<uint8_t>(int{ENET_PROTOCOL_COMMAND_CONNECT} |
                                              int{ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE});
      c.header.channelID = 0xFF;
      c.header.reliableSequenceNumber = ENET_HOST_TO_NET_16(1);
      c.outgoingPeerID = ENET_HOST_TO_NET_16(0);
      c.incomingSessionID = 0xFF;
      c.outgoingSessionID = 0xFF;
      c.mtu = ENET_HOST_TO_NET_32(1392);
      c.windowSize = ENET_HOST_TO_NET_32(32768);
      c.channelCount = ENET_HOST_TO_NET_32(2);
      c.packetThrottleInterval = ENET_HOST_TO_NET_32(5000);
      c.packetThrottleAcceleration = ENET_HOST_TO_NET_32(2);
      c.packetThrottleDeceleration = ENET_HOST_TO_NET_32(2);
      c.connectID = static_cast<uint32_t>(rng());
      std::memcpy(datagram.data(), &header, sizeof header);
      std::memcpy(datagram.data() + sizeof header, &c, sizeof c);
      int fd = fds[static_cast<std::size_t>(sent) % fds.size()];
      sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&server),
             sizeof server);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  close_all();
  return sent;
}

}  // namespace carcity::net
