// carcity-server: the room server on UDP 5055. One log line per room event on standard error;
// stops cleanly on SIGINT and SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/log.h"
#include "platform/net/server.h"

namespace {

std::atomic<bool> g_stop{false};
constexpr int kDefaultIoThreads = 2;

void OnSignal(int) {
  g_stop = true;
}

void Usage() {
  std::printf(
      "usage: carcity-server [--bind ADDR] [--port N] [--io-threads N]\n"
      "                      [--max-peers-per-address N] [--rate-limit MSGS_PER_S]\n"
      "                      [--directory URL --public-address HOST[:PORT] [--weight W]]\n"
      "  --bind ADDR   address to listen on (default 0.0.0.0)\n"
      "  --port N      UDP port (default 5055; 0 picks a free one)\n"
      "  --io-threads N  threads for network I/O, 0 = all on the room thread (default %d)\n"
      "  --max-peers-per-address N   connections allowed from one address (default %zu)\n"
      "  --rate-limit N              messages a second one peer may send (default %u)\n"
      "cluster (several servers sharing one room directory in Redis):\n"
      "  --directory redis://HOST:PORT[/DB]  join the cluster of this directory\n"
      "  --public-address HOST[:PORT]  where the cluster's clients reach this server\n"
      "                                (needed with --directory; the port defaults to --port)\n"
      "  --weight W    share of new rooms this server takes, relative to 1 (default 1)\n"
      "  --directory-ttl-ms N  a silent server's rooms vanish after N ms (default %u)\n",
      kDefaultIoThreads, carcity::net::kEnetMaxPeersPerAddress,
      carcity::net::kRateLimitMessagesPerSecond, carcity::net::DirectoryOptions{}.ttl_ms);
}

bool ParseUnsigned(const char* text, unsigned long max, unsigned long* out) {
  char* end = nullptr;
  unsigned long v = std::strtoul(text, &end, 10);
  if (!end || *end || v > max) return false;
  *out = v;
  return true;
}

bool ParseWeight(const char* text, double* out) {
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (!end || *end || !(v > 0) || v > 1000) return false;
  *out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  carcity::net::ServerOptions options;
  options.io_threads = kDefaultIoThreads;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool has_value = i + 1 < argc;
    unsigned long v = 0;
    if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else if (arg == "--bind" && has_value) {
      options.bind = argv[++i];
    } else if (arg == "--port" && has_value && ParseUnsigned(argv[i + 1], 65535, &v)) {
      options.port = static_cast<uint16_t>(v);
      ++i;
    } else if (arg == "--max-peers-per-address" && has_value &&
               ParseUnsigned(argv[i + 1], carcity::net::kServerMaxPeers, &v) && v > 0) {
      options.limits.peers_per_address = v;
      ++i;
    } else if (arg == "--io-threads" && has_value &&
               ParseUnsigned(argv[i + 1], carcity::net::kMaxIoThreads, &v)) {
      options.io_threads = static_cast<int>(v);
      ++i;
    } else if (arg == "--rate-limit" && has_value && ParseUnsigned(argv[i + 1], 1000000, &v) &&
               v > 0) {
      options.limits.messages_per_second = static_cast<uint32_t>(v);
      options.limits.message_burst = static_cast<uint32_t>(2 * v);
      ++i;
      // ---- cluster ----
    } else if (arg == "--directory" && has_value) {
      options.directory.url = argv[++i];
    } else if (arg == "--public-address" && has_value) {
      options.directory.public_address = argv[++i];
    } else if (arg == "--weight" && has_value &&
               ParseWeight(argv[i + 1], &options.directory.weight)) {
      ++i;
    } else if (arg == "--directory-ttl-ms" && has_value && ParseUnsigned(argv[i + 1], 600000, &v) &&
               v >= 500) {
      options.directory.ttl_ms = static_cast<uint32_t>(v);
      options.directory.heartbeat_ms = static_cast<uint32_t>(v / 3);
      ++i;
    } else {
      std::fprintf(stderr, "carcity-server: bad argument %s\n", argv[i]);
      Usage();
      return 2;
    }
  }

  if (!options.directory.public_address.empty() && options.directory.url.empty()) {
    std::fprintf(stderr, "carcity-server: --public-address needs --directory\n");
    return 2;
  }
  carcity::Log log(/*echo=*/true);
  carcity::net::Server server(log, options);
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "carcity-server: %s\n", error.c_str());
    return 1;
  }
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  server.Run(g_stop);
  auto s = server.stats();
  log.Write("room server stopping: " + std::to_string(s.peers) + " peers, " +
            std::to_string(s.rooms) + " rooms");
  return 0;
}
