// carcity-netprobe: tools for trying the room server on loopback the way a hostile or unlucky
// network would treat it.
//   carcity-netprobe proxy --server-port N [--listen-port N] [--loss P] [--delay-ms MS]
//                          [--jitter-ms MS] [--seconds S]
//     relays clients to the server, losing each datagram with chance P each way and delaying it
//     by MS ± jitter; prints its port, then counts when it stops (after S seconds or SIGINT)
//   carcity-netprobe flood --server-port N [--addresses A] [--rate R] [--seconds S]
//     sends R bare connection requests a second from A addresses 127.1.0.x for S seconds
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/net/connect_flood.h"
#include "platform/net/lossy_proxy.h"

namespace {

std::atomic<bool> g_stop{false};
void OnSignal(int) {
  g_stop = true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: carcity-netprobe proxy --server-port N [--listen-port N] [--loss P]\n"
               "                              [--delay-ms MS] [--jitter-ms MS] [--seconds S]\n"
               "       carcity-netprobe flood --server-port N [--addresses A] [--rate R]\n"
               "                              [--seconds S]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace carcity::net;
  if (argc < 2) return Usage();
  std::string mode = argv[1];
  LossyLinkOptions proxy;
  ConnectFloodOptions flood;
  double seconds = 0;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return Usage();
    const char* v = argv[++i];
    if (a == "--server-port") {
      proxy.server_port = flood.server_port = static_cast<uint16_t>(std::atoi(v));
    } else if (a == "--listen-port") {
      proxy.listen_port = static_cast<uint16_t>(std::atoi(v));
    } else if (a == "--loss") {
      proxy.loss_to_server = proxy.loss_to_client = std::atof(v);
    } else if (a == "--delay-ms") {
      proxy.delay_ms = static_cast<uint32_t>(std::atoi(v));
    } else if (a == "--jitter-ms") {
      proxy.jitter_ms = static_cast<uint32_t>(std::atoi(v));
    } else if (a == "--addresses") {
      flood.addresses = std::atoi(v);
    } else if (a == "--rate") {
      flood.per_second = std::atof(v);
    } else if (a == "--seconds") {
      seconds = flood.seconds = std::atof(v);
    } else {
      return Usage();
    }
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::string error;
  if (mode == "flood") {
    long sent = SendConnectFlood(flood, &error);
    if (sent < 0) {
      std::fprintf(stderr, "carcity-netprobe: %s\n", error.c_str());
      return 1;
    }
    std::printf("flood sent=%ld\n", sent);
    return 0;
  }
  if (mode != "proxy") return Usage();
  if (proxy.loss_to_server < 0 || proxy.loss_to_server > 1) return Usage();
  LossyProxy p(proxy);
  if (!p.Start(&error)) {
    std::fprintf(stderr, "carcity-netprobe: %s\n", error.c_str());
    return 1;
  }
  std::printf("proxy port=%u\n", static_cast<unsigned>(p.port()));
  std::fflush(stdout);
  auto until = std::chrono::steady_clock::now() +
               std::chrono::milliseconds(static_cast<long>(seconds > 0 ? seconds * 1000 : 3.6e6));
  while (!g_stop && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  p.Stop();
  auto c = p.counts();
  std::printf("proxy to_server=%llu lost=%llu to_client=%llu lost=%llu\n",
              static_cast<unsigned long long>(c.to_server),
              static_cast<unsigned long long>(c.lost_to_server),
              static_cast<unsigned long long>(c.to_client),
              static_cast<unsigned long long>(c.lost_to_client));
  return 0;
}
