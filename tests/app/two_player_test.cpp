// Two scripted game processes and one room server play together: A walks to its car, gets in
// with E and reverses out of its bay; B, in the same room, reads A's car moving and A seated in it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A UDP port nobody uses right now.
int FreeUdpPort() {
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// Starts a program with its standard output and error in `log`.
pid_t Start(const std::vector<std::string>& args, const fs::path& log) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

int Wait(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool WaitForText(const fs::path& log, const std::string& text, int ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    if (Slurp(log).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The z of every "Plx_EnterExitVehicle.position@1: (x, y, z)" line, in order.
std::vector<float> CarZ(const std::string& out) {
  std::vector<float> z;
  std::regex line(R"(Plx_EnterExitVehicle\.position@1: \(([-0-9.e]+), ([-0-9.e]+), ([-0-9.e]+)\))");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator();
       ++it)
    z.push_back(std::stof((*it)[3]));
  return z;
}

TEST(TwoPlayers, BSeesACarDrivenByA) {
  const std::string bin = CARCITY_BINARY_DIR "/src/app/";
  fs::path dir = fs::temp_directory_path() / ("carcity-two-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "a.txt") << "join 1\n"
                                  "until Plx_TarnVehicle.owner@2 2 120\n"  // B's car is here
                                  "key down A\n"                           // walk west to the car
                                  "until Plx_EnterExitPlayer.targetVehicle@1 CityCar0 120\n"
                                  "key up A\n"
                                  "realtime 0.3\n"
                                  "get Plx_EnterExitPlayer.showGui@1\n"
                                  "key press E\n"
                                  "until Plx_EnterExitVehicle.driver@1 OnlinePlayer 30\n"
                                  "key down S\n"  // reverse out of the bay
                                  "realtime 6\n"
                                  "key up S\n"
                                  "get Plx_EnterExitVehicle.position@1\n"
                                  "realtime 12\n";  // stay while B looks
  std::ofstream(dir / "b.txt") << "join 1\n"
                                  "get Plx_EnterExitVehicle.position@1\n"
                                  "until Plx_EnterExitVehicle.seated@1 1 300\n"
                                  "realtime 7\n"
                                  "get Plx_EnterExitVehicle.position@1\n"
                                  "get Plx_EnterExitVehicle.seated@1\n";
  const std::string port = std::to_string(FreeUdpPort());
  pid_t server =
      Start({bin + "carcity-server", "--port", port, "--io-threads", "0"}, dir / "server.log");
  ASSERT_GT(server, 0);
  ASSERT_TRUE(WaitForText(dir / "server.log", "listening", 5000)) << Slurp(dir / "server.log");
  auto game = [&](const char* who) {
    return Start({bin + "carcity", "--headless", "--server", "127.0.0.1:" + port, "--data-dir",
                  (dir / (std::string("data-") + who)).string(), "--script",
                  (dir / (std::string(who) + ".txt")).string()},
                 dir / (std::string(who) + ".out"));
  };
  pid_t a = game("a");
  ASSERT_TRUE(WaitForText(dir / "a.out", "joined room 1 as player 1", 20000))
      << Slurp(dir / "a.out");
  pid_t b = game("b");
  int rcA = Wait(a), rcB = Wait(b);
  ::kill(server, SIGTERM);
  Wait(server);
  const std::string outA = Slurp(dir / "a.out"), outB = Slurp(dir / "b.out");
  ASSERT_EQ(rcA, 0) << outA;
  ASSERT_EQ(rcB, 0) << outB;
  EXPECT_NE(outA.find("Plx_EnterExitPlayer.showGui@1: true"), std::string::npos) << outA;
  EXPECT_NE(outB.find("joined room 1 as player 2"), std::string::npos) << outB;
  // B saw A's car first at its slot, then well behind it, with A seated.
  std::vector<float> z = CarZ(outB);
  ASSERT_EQ(z.size(), 2u) << outB;
  EXPECT_NEAR(z[0], -22.41f, 0.05f);
  EXPECT_LT(z[1], z[0] - 5) << outB;
  EXPECT_NE(outB.find("Plx_EnterExitVehicle.seated@1: 1"), std::string::npos) << outB;
  // A drove it out of its bay on its own side too (it still rolls when B looks).
  std::vector<float> zA = CarZ(outA);
  ASSERT_EQ(zA.size(), 1u) << outA;
  EXPECT_LT(zA[0], -22.41f - 5) << outA;
  fs::remove_all(dir);
}

}  // namespace
