// carcity-netclient: a headless client for operators. Connects to a room server, then watches the
// lobby (--lobby) or joins or creates a room (--join NAME), printing one line per thing it sees,
// until SIGINT, SIGTERM or --seconds pass.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/core/log.h"
#include "platform/net/client.h"

namespace {

using namespace carcity::net;

std::atomic<bool> g_stop{false};
void OnSignal(int) {
  g_stop = true;
}

class Printer : public ClientListener {
 public:
  Printer(Client& c, std::string join, bool lobby) : c_(c), join_(std::move(join)), lobby_(lobby) {}
  void OnConnectedToMaster() override {
    if (started_) return;  // back on the master server after leaving a room
    started_ = true;
    Say("connected as " + c_.user_id());
    if (lobby_) c_.JoinLobby();
    if (!join_.empty()) c_.JoinOrCreateRoom(join_, {10, true, true});
  }
  void OnDisconnected(std::string_view why) override {
    Say("disconnected: " + std::string(why));
    g_stop = true;
  }
  void OnJoinedLobby() override { Say("in the lobby"); }
  void OnRoomListUpdate(const std::vector<RoomListEntry>& rooms) override {
    for (const auto& r : rooms) {
      if (r.removed) {
        Say("lobby: room \"" + r.name + "\" removed");
      } else {
        Say("lobby: room \"" + r.name + "\" " + std::to_string(r.player_count) + "/" +
            std::to_string(r.max_players) + " players");
      }
    }
  }
  void OnJoinedRoom() override {
    std::string names;
    for (const auto& p : c_.room().players) names += (names.empty() ? "" : ", ") + p.nickname;
    Say("joined room \"" + c_.room().name + "\": " + std::to_string(c_.room().players.size()) +
        " players (" + names + ")");
  }
  void OnJoinRoomFailed(ErrorCode code, std::string_view m) override {
    Say("join failed (" + std::to_string(static_cast<int>(code)) + "): " + std::string(m));
  }
  void OnPlayerEnteredRoom(const Player& p) override { Say("player entered: " + p.nickname); }
  void OnPlayerLeftRoom(const Player& p) override { Say("player left: " + p.nickname); }
  void OnPlayerAwayChanged(const Player& p) override {
    Say("player " + std::string(p.away ? "away: " : "back: ") + p.nickname);
  }
  void OnReconnecting(std::string_view why) override {
    Say("reconnecting (" + std::string(why) + ")");
  }
  void OnReconnected(bool resumed) override {
    Say(resumed ? "back in room \"" + c_.room().name + "\" as actor " +
                      std::to_string(c_.local_player()->actor)
                : "joined room \"" + c_.room().name + "\" again (the server had no seat)");
  }

 private:
  void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }
  Client& c_;
  std::string join_;
  bool lobby_;
  bool started_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  std::string server = "127.0.0.1:5055", join, nickname = "operator";
  bool lobby = false;
  double seconds = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool has_value = i + 1 < argc;
    if (a == "--server" && has_value) {
      server = argv[++i];
    } else if (a == "--join" && has_value) {
      join = argv[++i];
    } else if (a == "--nickname" && has_value) {
      nickname = argv[++i];
    } else if (a == "--seconds" && has_value) {
      seconds = std::atof(argv[++i]);
    } else if (a == "--lobby") {
      lobby = true;
    } else {
      std::fprintf(stderr,
                   "usage: carcity-netclient --server HOST:PORT (--lobby | --join NAME) "
                   "[--nickname N] [--seconds S]\n");
      return a == "--help" ? 0 : 2;
    }
  }
  auto colon = server.rfind(':');
  long port = colon == std::string::npos ? 0 : std::strtol(server.c_str() + colon + 1, nullptr, 10);
  if (port <= 0 || port > 65535 || (join.empty() && !lobby)) {
    std::fprintf(stderr, "carcity-netclient: needs --server HOST:PORT and --lobby or --join\n");
    return 2;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  carcity::Log log(/*echo=*/true);
  Client client(&log);
  client.SetNickname(nickname);
  Printer printer(client, join, lobby);
  client.AddListener(&printer);
  if (!client.Connect(server.substr(0, colon), static_cast<uint16_t>(port))) return 1;
  auto until = std::chrono::steady_clock::now() +
               std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  while (!g_stop && (seconds <= 0 || std::chrono::steady_clock::now() < until)) {
    client.Service();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  client.Disconnect();
  for (int i = 0; i < 20; ++i) {
    client.Service();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 0;
}
