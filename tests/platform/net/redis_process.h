#pragma once
// A real redis-server on a free loopback port in a temporary folder, started and stopped by a
// test or benchmark, with a plain blocking query for checks. Also: free ports, and starting and
// killing programs.
#include <fcntl.h>
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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

}  // namespace carcity::net::testing
