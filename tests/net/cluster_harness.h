#pragma once
// A real redis-server on a free port in a temporary folder, room servers that share it as their
// room directory (in this process, or as carcity-server processes that a test may kill), and
// clients on any of them. Without redis-server installed the tests that need it are skipped.
#include <fcntl.h>
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "net/net_harness.h"

namespace carcity::net::testing {

// Path of the named program on PATH, or empty.
inline std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/usr/sbin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

// A free loopback port of the given socket type (SOCK_STREAM or SOCK_DGRAM).
inline uint16_t FreePort(int type) {
  int fd = socket(AF_INET, type, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

// Starts a program with its output in `log_path`; returns its pid (or -1).
inline pid_t Spawn(const std::vector<std::string>& argv, const std::string& log_path) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  int fd = open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd >= 0) {
    dup2(fd, 1);
    dup2(fd, 2);
  }
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

inline void Reap(pid_t& pid, int sig) {
  if (pid <= 0) return;
  kill(pid, sig);
  int status = 0;
  waitpid(pid, &status, 0);
  pid = -1;
}

class RedisProcess {
 public:
  RedisProcess() {
    char tmpl[] = "/tmp/carcity-redis-XXXXXX";
    dir_ = mkdtemp(tmpl) ? tmpl : "";
  }
  ~RedisProcess() {
    Stop(SIGKILL);
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  static std::string Binary() { return FindProgram("redis-server"); }

  // Starts (or restarts, on the same port) and waits until it answers.
  bool Start() {
    if (!port_) port_ = FreePort(SOCK_STREAM);
    pid_ = Spawn({Binary(), "--port", std::to_string(port_), "--bind", "127.0.0.1", "--save", "",
                  "--appendonly", "no", "--dir", dir_, "--daemonize", "no"},
                 dir_ + "/redis.log");
    for (int i = 0; i < 250; ++i) {
      if (Ping()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  void Stop(int sig = SIGTERM) { Reap(pid_, sig); }
  std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
  const std::string& dir() const { return dir_; }

  // A plain blocking query for the test's own checks; the reply's strings (or its integer, or
  // its single string) as text. Empty when Redis does not answer.
  std::vector<std::string> Query(const std::vector<std::string>& args) const {
    std::vector<std::string> out;
    timeval tv{0, 300000};
    redisContext* c = redisConnectWithTimeout("127.0.0.1", port_, tv);
    if (!c || c->err) {
      if (c) redisFree(c);
      return out;
    }
    std::vector<const char*> argv;
    std::vector<size_t> len;
    for (const auto& a : args) {
      argv.push_back(a.data());
      len.push_back(a.size());
    }
    auto* r = static_cast<redisReply*>(
        redisCommandArgv(c, static_cast<int>(argv.size()), argv.data(), len.data()));
    if (r) {
      if (r->type == REDIS_REPLY_ARRAY) {
        for (size_t i = 0; i < r->elements; ++i)
          out.emplace_back(r->element[i]->str ? r->element[i]->str : "");
      } else if (r->type == REDIS_REPLY_INTEGER) {
        out.push_back(std::to_string(r->integer));
      } else if (r->str) {
        out.emplace_back(r->str, r->len);
      }
      freeReplyObject(r);
    }
    redisFree(c);
    return out;
  }

 private:
  bool Ping() const {
    auto r = Query({"PING"});
    return !r.empty() && r[0] == "PONG";
  }
  std::string dir_;
  uint16_t port_ = 0;
  pid_t pid_ = -1;
};

class ClusterFixture : public ::testing::Test {
 protected:
  static constexpr uint32_t kTtlMs = 1500;

  void SetUp() override {
    if (RedisProcess::Binary().empty()) {
      GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it): "
                      "the cluster tests cannot run";
    }
    ASSERT_TRUE(redis_.Start()) << "redis-server did not start";
    for (int i = 0; i < 3; ++i) StartServer();
    ASSERT_TRUE(Pump([&] { return Servers().size() == 3; })) << "servers did not register";
  }

  ServerOptions ClusterOptions(double weight = 1) const {
    ServerOptions o;
    o.io_threads = 1;
    o.directory.url = redis_.url();
    o.directory.public_address = "127.0.0.1";
    o.directory.weight = weight;
    o.directory.ttl_ms = kTtlMs;
    o.directory.heartbeat_ms = kTtlMs / 5;
    o.directory.list_interval_ms = 100;
    return o;
  }
  void StartServer(double weight = 1) {
    logs_.push_back(std::make_unique<Log>());
    servers_.push_back(EmbeddedServer::Start(*logs_.back(), 0, ClusterOptions(weight)));
    ASSERT_TRUE(servers_.back()) << "server did not start";
  }
  std::string Address(std::size_t i) const {
    return "127.0.0.1:" + std::to_string(servers_[i]->port());
  }

  std::vector<std::string> Servers() const { return redis_.Query({"SMEMBERS", "carcity:servers"}); }
  // Index of the in-process server that the directory says holds `room`, or -1.
  int HostOf(const std::string& room) const {
    auto r = redis_.Query({"HGET", "carcity:room:" + room, "address"});
    for (std::size_t i = 0; i < servers_.size(); ++i)
      if (servers_[i] && !r.empty() && r[0] == Address(i)) return static_cast<int>(i);
    return -1;
  }

  TestClient& Connected(const std::string& nickname, std::size_t server) {
    clients_.push_back(std::make_unique<TestClient>());
    TestClient& c = *clients_.back();
    c.client.SetNickname(nickname);
    EXPECT_TRUE(c.client.Connect("127.0.0.1", servers_[server]->port()));
    EXPECT_TRUE(Pump([&] { return c.client.IsConnectedAndReady(); })) << nickname;
    return c;
  }
  TestClient& InLobby(const std::string& nickname, std::size_t server) {
    TestClient& c = Connected(nickname, server);
    EXPECT_TRUE(c.client.JoinLobby());
    EXPECT_TRUE(Pump([&] { return c.client.InLobby(); }));
    return c;
  }
  TestClient& InRoom(const std::string& nickname, const std::string& room, std::size_t server) {
    TestClient& c = Connected(nickname, server);
    EXPECT_TRUE(c.client.JoinOrCreateRoom(room, {10, true, true}));
    EXPECT_TRUE(Pump([&] { return c.client.InRoom(); })) << nickname;
    return c;
  }

  bool Pump(const std::function<bool()>& done, int timeout_ms = 4000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < until) {
      for (auto& c : clients_) c->client.Service();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  void Settle(int ms) {
    Pump([] { return false; }, ms);
  }

  RedisProcess redis_;
  std::vector<std::unique_ptr<Log>> logs_;
  std::vector<std::unique_ptr<EmbeddedServer>> servers_;
  std::vector<std::unique_ptr<TestClient>> clients_;
};

}  // namespace carcity::net::testing
