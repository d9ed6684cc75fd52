// carcity-loadgen: R rooms of C headless clients against running room servers; each client
// sends HZ remote calls a second to all for S seconds. Ends with one line:
//   deliveries_per_s=N lost=N out_of_order=N p50_ms=X p99_ms=X p999_ms=X
// Each call carries its sender's sequence number and send time; a delivery is counted per
// receiving client (the sender included, since "all" comes back to it through the server).
#include <hiredis/hiredis.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "app/command_line.h"
#include "platform/net/client.h"
#include "platform/net/limits.h"
#include "platform/net/redis_client.h"

namespace {

using namespace carcity::net;
using Clock = std::chrono::steady_clock;

const Clock::time_point kOrigin = Clock::now();

int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - kOrigin).count();
}

struct Endpoint {
  std::string host;
  uint16_t port = kDefaultPort;
};

struct Options {
  // Room r's clients go to servers[r % n]; with a directory the cluster may place the room on
  // another server, and its clients follow it there.
  std::vector<Endpoint> servers;
  std::string directory;
  std::string room_prefix = "lg";  // room names; loadgens sharing a cluster need their own
  int rooms = 10;
  int clients = 10;
  double rate = 10;
  double seconds = 5;
  int threads = 0;
  int drain_ms = 2000;
  int clients_per_address = 16;
  int setup_timeout_s = 60;
  bool busy_poll = false;
  bool buffered = false;   // calls to "all buffered": the server keeps them for later joiners
  int address_offset = 0;  // load generators side by side send from different loopback addresses
};

class LoadClient : public ClientListener {
 public:
  LoadClient(int index, int room) : index_(index), room_(room) { client.AddListener(this); }

  Client client;
  int32_t view = 0;
  uint32_t watched_socket = 0;  // the client's sockets_opened() when its socket was watched
  int64_t serviced_us = 0;      // when its socket last had data
  int64_t next_send_us = 0;
  int32_t sent = 0;
  int64_t expected = 0;  // deliveries owed for the calls this client sent
  // Filled on receipt:
  int64_t delivered = 0;
  int64_t out_of_order = 0;
  std::vector<uint32_t>* latencies = nullptr;  // the owning thread's

  bool Ready(int room_size) const {
    return client.InRoom() && view != 0 &&
           static_cast<int>(client.room().players.size()) == room_size &&
           static_cast<int>(client.views().size()) == room_size;
  }
  int room() const { return room_; }
  bool failed = false;

  void OnJoinedRoom() override {
    view = client.Instantiate("LoadProbe", {0, 0, 0});
    if (!view) failed = true;
  }
  void OnJoinRoomFailed(ErrorCode, std::string_view message) override {
    std::fprintf(stderr, "client %d: join failed: %.*s\n", index_, static_cast<int>(message.size()),
                 message.data());
    failed = true;
  }
  void OnDisconnected(std::string_view reason) override {
    static std::atomic<int> reported{0};
    if (!failed && reported++ < 5) {
      std::fprintf(stderr, "client %d: disconnected: %.*s\n", index_,
                   static_cast<int>(reason.size()), reason.data());
    }
    failed = true;
  }
  void OnRpc(const NetworkView&, const Player& sender, std::string_view method,
             const Values& args) override {
    if (method != "Load" || args.size() < 2) return;
    const auto* seq = std::get_if<int32_t>(&args[0]);
    const auto* sent_us = std::get_if<int32_t>(&args[1]);
    if (!seq || !sent_us) return;
    int64_t now = NowUs();
    ++delivered;
    if (latencies)
      latencies->push_back(static_cast<uint32_t>(std::max<int64_t>(0, now - *sent_us)));
    auto [it, fresh] = last_seq_.try_emplace(sender.actor, *seq);
    if (!fresh) {
      if (*seq <= it->second) ++out_of_order;
      it->second = std::max(it->second, *seq);
    }
  }

 private:
  int index_;
  int room_;
  std::unordered_map<int32_t, int32_t> last_seq_;
};

enum class Phase { kSetup, kRun, kDrain, kDone };

struct Shared {
  std::atomic<Phase> phase{Phase::kSetup};
  std::atomic<int> ready{0};
  std::atomic<int> failed{0};
  int64_t run_start_us = 0;
  int64_t run_end_us = 0;
};

void Worker(const Options& o, std::vector<LoadClient*> mine, Shared& shared,
            std::vector<uint32_t>& latencies) {
  int ep = epoll_create1(0);
  // A client that moved to its room's server has a new socket; a closed one left the set.
  auto watch = [&](LoadClient* c) {
    int fd = c->client.native_socket();
    if (fd < 0 || c->watched_socket == c->client.sockets_opened()) return;
    c->watched_socket = c->client.sockets_opened();
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.ptr = c;
    if (epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ev) != 0) epoll_ctl(ep, EPOLL_CTL_MOD, fd, &ev);
  };
  for (LoadClient* c : mine) {
    c->latencies = &latencies;
    watch(c);
  }
  std::vector<bool> counted(mine.size(), false);
  std::vector<bool> counted_failed(mine.size(), false);
  std::vector<bool> joined(mine.size(), false);
  std::vector<epoll_event> events(256);
  int64_t last_sweep = 0;
  double period_us = 1e6 / o.rate;
  // The clients by their next send time, soonest first, filled when the run starts.
  auto later = [](const LoadClient* a, const LoadClient* b) {
    return a->next_send_us > b->next_send_us;
  };
  std::vector<LoadClient*> due;
  bool scheduled = false;

  while (shared.phase.load() != Phase::kDone) {
    Phase phase = shared.phase.load();
    int64_t now = NowUs();
    if (phase == Phase::kRun) {
      if (!scheduled) {
        scheduled = true;
        due = mine;
        std::make_heap(due.begin(), due.end(), later);
      }
      while (!due.empty() && due.front()->next_send_us <= now && now < shared.run_end_us) {
        std::pop_heap(due.begin(), due.end(), later);
        LoadClient* c = due.back();
        c->client.Rpc(c->view, "Load", o.buffered ? RpcTarget::kAllBuffered : RpcTarget::kAll,
                      {c->sent, static_cast<int32_t>(now)});
        ++c->sent;
        c->expected += o.clients;
        c->next_send_us += static_cast<int64_t>(period_us);
        if (c->next_send_us < now) c->next_send_us = now;  // fell behind: no catch-up burst
        c->client.Flush();
        std::push_heap(due.begin(), due.end(), later);
      }
    }
    // --busy-poll: poll without sleeping, so that the server's sends never pay for waking a
    // load generator thread (only worth it with cores to spare).
    int n = epoll_wait(ep, events.data(), static_cast<int>(events.size()),
                       phase != Phase::kSetup && o.busy_poll ? 0 : 1);
    now = NowUs();
    for (int i = 0; i < n; ++i) {
      auto* c = static_cast<LoadClient*>(events[i].data.ptr);
      c->client.Service();
      c->serviced_us = now;
    }
    // Every client is serviced now and then for ENet's own timers (resends, pings); one with
    // data waiting has just been. Each look costs a system call per client, so once the rooms
    // are set up it is done every 20 ms, and only for clients that had no data meanwhile.
    if (phase == Phase::kSetup || now - last_sweep >= 20000) {
      last_sweep = now;
      for (std::size_t i = 0; i < mine.size(); ++i) {
        LoadClient* c = mine[i];
        if (phase != Phase::kSetup && now - c->serviced_us < 20000) continue;
        c->client.Service();
        watch(c);
        if (phase != Phase::kSetup) continue;
        if (!joined[i] && c->client.IsConnectedAndReady()) {
          joined[i] = true;
          c->client.JoinOrCreateRoom(o.room_prefix + std::to_string(c->room()),
                                     {static_cast<uint8_t>(o.clients), true, false});
        }
        if (!counted[i] && c->Ready(o.clients)) {
          counted[i] = true;
          shared.ready++;
        }
        if (!counted_failed[i] && c->failed) {
          counted_failed[i] = true;
          shared.failed++;
        }
      }
    }
  }
  close(ep);
}

// -1 to go on, else the status to exit with (after --help, --version or a usage error).
int ParseArgs(int argc, char** argv, Options& o) {
  CLI::App app{"", "carcity-loadgen"};
  carcity::SetUpCommandLine(app, "carcity-loadgen: simulated players in rooms of room servers.");
  std::vector<std::string> servers;
  app.add_option("--server", servers,
                 "a room server, HOST[:PORT]; give it again for more (rooms go round them)")
      ->check(CLI::Validator(
          [&o](std::string& text) -> std::string {
            const size_t colon = text.rfind(':');
            if (colon == std::string::npos && !text.empty()) {
              o.servers.push_back({text, kDefaultPort});
              return {};
            }
            std::string port = colon == std::string::npos ? "" : text.substr(colon + 1);
            if (colon == 0 || carcity::WholeNumber(1, 65535)(port) != "" || port[0] == '+')
              return "'" + text + "' is not HOST[:PORT] with a port from 1 to 65535";
            o.servers.push_back({text.substr(0, colon), static_cast<uint16_t>(std::stoi(port))});
            return {};
          },
          "HOST:PORT"));
  app.add_option("--directory", o.directory,
                 "a cluster's directory, redis://HOST:PORT[/DB]: load every server it lists");
  app.add_option("--rooms", o.rooms, "rooms to fill")->check(carcity::WholeNumber(1, 100000));
  app.add_option("--clients", o.clients, "players per room")
      ->check(carcity::WholeNumber(1, kMaxPlayersPerRoom));
  app.add_option("--rate", o.rate, "pose updates a second per player")->check(CLI::PositiveNumber);
  app.add_option("--seconds", o.seconds, "length of the measured run, at most 600")
      ->check(CLI::Range(0.001, 600.0));
  app.add_option("--threads", o.threads, "client threads, 0 = a few")
      ->check(carcity::WholeNumber(0, 256));
  app.add_option("--drain-ms", o.drain_ms, "time to wait for late messages")
      ->check(carcity::WholeNumber(0, 600000));
  app.add_option("--clients-per-address", o.clients_per_address,
                 "players sending from one loopback address")
      ->check(carcity::WholeNumber(1, 100000));
  app.add_option("--room-prefix", o.room_prefix,
                 "room names start with this; load generators sharing servers need their own")
      ->check(CLI::Validator(
          [](std::string& text) { return text.empty() ? std::string("must not be empty") : ""; },
          "TEXT"));
  app.add_option("--address-offset", o.address_offset,
                 "skip this many loopback addresses, for load generators side by side")
      ->check(carcity::WholeNumber(0, 29999));
  app.add_flag("--buffered", o.buffered, "send calls to all, buffered for later joiners");
  app.add_flag("--busy-poll", o.busy_poll, "poll without sleeping");
  return carcity::ParseCommandLine(app, argc, argv, std::cout, std::cerr);
}

// The cluster's servers as the directory lists them (a plain blocking read: this is a tool).
bool ServersFromDirectory(Options& o) {
  std::string why;
  auto url = ParseRedisUrl(o.directory, &why);
  if (!url) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return false;
  }
  timeval tv{2, 0};
  redisContext* c = redisConnectWithTimeout(url->host.c_str(), url->port, tv);
  if (!c || c->err) {
    std::fprintf(stderr, "cannot reach the directory %s\n", url->text().c_str());
    if (c) redisFree(c);
    return false;
  }
  auto command = [&](const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<size_t> len;
    for (const auto& a : args) {
      argv.push_back(a.c_str());
      len.push_back(a.size());
    }
    return static_cast<redisReply*>(
        redisCommandArgv(c, static_cast<int>(args.size()), argv.data(), len.data()));
  };
  if (url->db) freeReplyObject(command({"SELECT", std::to_string(url->db)}));
  redisReply* ids = command({"SMEMBERS", "carcity:servers"});
  for (std::size_t i = 0; ids && ids->type == REDIS_REPLY_ARRAY && i < ids->elements; ++i) {
    redisReply* a =
        command({"HGET", std::string("carcity:server:") + ids->element[i]->str, "address"});
    if (a && a->type == REDIS_REPLY_STRING) {
      std::string s(a->str, a->len);
      auto colon = s.rfind(':');
      o.servers.push_back(
          {s.substr(0, colon), static_cast<uint16_t>(std::atoi(s.c_str() + colon + 1))});
    }
    if (a) freeReplyObject(a);
  }
  if (ids) freeReplyObject(ids);
  redisFree(c);
  if (o.servers.empty()) {
    std::fprintf(stderr, "the directory %s lists no servers\n", url->text().c_str());
    return false;
  }
  std::fprintf(stderr, "directory: %zu servers\n", o.servers.size());
  return true;
}

double Percentile(std::vector<uint32_t>& v, double p) {
  if (v.empty()) return 0;
  std::size_t k =
      std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
  return v[k] / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (int status = ParseArgs(argc, argv, o); status >= 0) return status;
  if (!o.directory.empty() && !ServersFromDirectory(o)) return 1;
  if (o.servers.empty()) o.servers.push_back({"127.0.0.1", kDefaultPort});
  int total = o.rooms * o.clients;
  if (o.threads <= 0) {
    o.threads =
        static_cast<int>(std::min(4u, std::max(1u, std::thread::hardware_concurrency() / 2)));
  }
  o.threads = std::min(o.threads, total);
  rlimit rl{};
  if (getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur < rl.rlim_max) {
    rl.rlim_cur = rl.rlim_max;
    setrlimit(RLIMIT_NOFILE, &rl);
  }

  // Clients on a loopback server send from 127.0.0.2, .3, ... so that the server's limit of
  // connections per address holds for them as for anyone.
  auto loopback_host = [](const std::string& h) {
    return h.rfind("127.", 0) == 0 || h == "localhost";
  };
  // The first client of each room creates it, and one address may hold only so many rooms.
  o.clients_per_address =
      std::min(o.clients_per_address, static_cast<int>(kMaxRoomsPerAddress) * o.clients);
  std::vector<std::unique_ptr<LoadClient>> clients;
  std::mt19937 rng(12345);
  for (int i = 0; i < total; ++i) {
    auto c = std::make_unique<LoadClient>(i, i / o.clients);
    c->client.SetNickname("load" + std::to_string(i));
    const Endpoint& server = o.servers[static_cast<std::size_t>(i / o.clients) % o.servers.size()];
    if (loopback_host(server.host)) {
      int a = 2 + o.address_offset + i / o.clients_per_address;
      c->client.SetLocalAddress("127.0." + std::to_string(a / 250) + "." +
                                std::to_string(a % 250 + 1));
    }
    c->client.SetConnectTimeout(15000);
    if (!c->client.Connect(server.host, server.port)) {
      std::fprintf(stderr, "client %d could not start connecting\n", i);
      return 1;
    }
    clients.push_back(std::move(c));
  }

  Shared shared;
  std::vector<std::vector<uint32_t>> latencies(o.threads);
  std::vector<std::thread> workers;
  for (int t = 0; t < o.threads; ++t) {
    std::vector<LoadClient*> mine;
    for (int i = t; i < total; i += o.threads) mine.push_back(clients[i].get());
    latencies[t].reserve(static_cast<std::size_t>(o.rate * o.seconds * o.clients * mine.size()) +
                         1024);
    workers.emplace_back(Worker, std::cref(o), std::move(mine), std::ref(shared),
                         std::ref(latencies[t]));
  }

  auto stop = [&](int code) {
    shared.phase = Phase::kDone;
    for (auto& w : workers) w.join();
    return code;
  };
  int64_t setup_start = NowUs();
  while (shared.ready.load() < total) {
    if (shared.failed.load() > 0 || NowUs() - setup_start > o.setup_timeout_s * 1000000LL) {
      std::fprintf(stderr, "setup failed: %d of %d clients ready, %d failed\n", shared.ready.load(),
                   total, shared.failed.load());
      return stop(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::fprintf(stderr, "setup: %d clients in %d rooms on %zu servers in %.1f s, %d threads\n",
               total, o.rooms, o.servers.size(), (NowUs() - setup_start) / 1e6, o.threads);

  // Spread the clients' send times evenly over one period.
  int64_t start = NowUs() + 100000;
  std::uniform_real_distribution<double> phase(0, 1e6 / o.rate);
  for (auto& c : clients) c->next_send_us = start + static_cast<int64_t>(phase(rng));
  shared.run_start_us = start;
  shared.run_end_us = start + static_cast<int64_t>(o.seconds * 1e6);
  shared.phase = Phase::kRun;
  std::this_thread::sleep_until(kOrigin + std::chrono::microseconds(shared.run_end_us));
  shared.phase = Phase::kDrain;
  std::this_thread::sleep_for(std::chrono::milliseconds(o.drain_ms));
  stop(0);

  int64_t sent = 0, expected = 0, delivered = 0, out_of_order = 0, failed = 0;
  for (auto& c : clients) {
    sent += c->sent;
    expected += c->expected;
    delivered += c->delivered;
    out_of_order += c->out_of_order;
    failed += c->failed;
  }
  std::vector<uint32_t> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  double p50 = Percentile(all, 0.50), p99 = Percentile(all, 0.99), p999 = Percentile(all, 0.999);
  std::fprintf(stderr,
               "sent %" PRId64 " calls, %" PRId64 " deliveries expected, %" PRId64
               " received, %" PRId64 " clients disconnected\n",
               sent, expected, delivered, failed);
  std::printf("deliveries_per_s=%" PRId64 " lost=%" PRId64 " out_of_order=%" PRId64
              " p50_ms=%.3f p99_ms=%.3f p999_ms=%.3f\n",
              static_cast<int64_t>(static_cast<double>(delivered) / o.seconds),
              std::max<int64_t>(0, expected - delivered), out_of_order, p50, p99, p999);
  std::fflush(stdout);
  clients.clear();
  return 0;
}
