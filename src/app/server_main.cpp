// carcity-server: the room server on UDP 5055. One log line per room event on standard error;
// stops cleanly on SIGINT and SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "app/command_line.h"
#include "platform/core/log.h"
#include "platform/net/server.h"

namespace {

std::atomic<bool> g_stop{false};
constexpr int kDefaultIoThreads = 2;

void OnSignal(int) {
  g_stop = true;
}

}  // namespace

int main(int argc, char** argv) {
  carcity::net::ServerOptions options;
  options.io_threads = kDefaultIoThreads;
  unsigned long rate = carcity::net::kRateLimitMessagesPerSecond;
  CLI::App app{"", "carcity-server"};
  carcity::SetUpCommandLine(app, "carcity-server: the room server of carcity's online city.");
  app.add_option("--bind", options.bind, "address to listen on")->capture_default_str();
  app.add_option("--port", options.port, "UDP port (0 picks a free one)")
      ->check(carcity::WholeNumber(0, 65535))
      ->capture_default_str();
  app.add_option("--io-threads", options.io_threads,
                 "threads for network I/O, 0 = all on the room thread")
      ->check(carcity::WholeNumber(0, carcity::net::kMaxIoThreads))
      ->capture_default_str();
  app.add_option("--max-peers-per-address", options.limits.peers_per_address,
                 "connections allowed from one address")
      ->check(carcity::WholeNumber(1, static_cast<long long>(carcity::net::kServerMaxPeers)))
      ->capture_default_str();
  unsigned long rejoin_seconds = carcity::net::kSeatKeepMs / 1000;
  app.add_option("--rejoin-seconds", rejoin_seconds,
                 "how long a player whose connection dropped keeps its seat, 0 = not at all")
      ->check(carcity::WholeNumber(0, 3600))
      ->capture_default_str();
  CLI::Option* rateLimit =
      app.add_option("--rate-limit", rate, "messages a second one peer may send")
          ->check(carcity::WholeNumber(1, 1000000))
          ->capture_default_str();
  // ---- cluster: several servers sharing one room directory in Redis ----
  app.add_option("--directory", options.directory.url,
                 "join the cluster of this directory, redis://HOST:PORT[/DB]");
  app.add_option("--public-address", options.directory.public_address,
                 "where the cluster's clients reach this server, HOST[:PORT] (needed with "
                 "--directory; the port defaults to --port)");
  app.add_option("--weight", options.directory.weight,
                 "share of new rooms this server takes, relative to 1")
      ->check(CLI::Range(0.001, 1000.0))
      ->capture_default_str();
  CLI::Option* ttl =
      app.add_option("--directory-ttl-ms", options.directory.ttl_ms,
                     "a silent server's rooms vanish from the directory after this many ms")
          ->check(carcity::WholeNumber(500, 600000))
          ->capture_default_str();
  if (int status = carcity::ParseCommandLine(app, argc, argv, std::cout, std::cerr); status >= 0)
    return status;
  options.limits.seat_keep_ms = static_cast<uint32_t>(rejoin_seconds * 1000);
  if (ttl->count() > 0) options.directory.heartbeat_ms = options.directory.ttl_ms / 3;
  if (rateLimit->count() > 0) {
    options.limits.messages_per_second = static_cast<uint32_t>(rate);
    options.limits.message_burst = static_cast<uint32_t>(2 * rate);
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
