#pragma once
// Sends bare connection requests, as a flood of forged handshakes would, at a loopback server:
// each request is a well-formed ENet connect command with a fresh connection id that never
// answers the server's reply. For testing the server's handshake budget; it refuses any address
// outside 127.0.0.0/8 and is bounded in rate and time.
#include <cstdint>
#include <string>

namespace carcity::net {

struct ConnectFloodOptions {
  uint16_t server_port = 0;   // on 127.0.0.1
  int addresses = 200;        // sources 127.1.0.1, 127.1.0.2, ...
  int ports_per_address = 4;  // sockets per source address
  double per_second = 1000;   // at most 100000
  double seconds = 1;         // at most 120
  uint32_t seed = 7;
};

// Sends for `seconds` at `per_second`, spread evenly; returns how many were sent, or -1 (with a
// reason) when the options are out of bounds or the sockets cannot be made.
long SendConnectFlood(const ConnectFloodOptions& options, std::string* error = nullptr);

}  // namespace carcity::net
