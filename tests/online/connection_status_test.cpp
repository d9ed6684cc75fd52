// The city's "reconnecting" panel follows the client through a dropped connection and back.
#include "online/connection_status.h"

#include "online/room_worlds.h"
#include "platform/ui/text.h"

namespace carcity::testing {
namespace {

// One peer joins a room, loses its connection and gets back in, while a panel and label built by
// hand show what the status component does at each stage.
class ConnectionStatusTest : public RoomWorlds {};

TEST_F(ConnectionStatusTest, ShowsReconnectingUntilTheRoomIsBack) {
  Peer& a = Add();
  JoinRoom(a, "a");
  World& w = *a.world;
  GameObject* panel = w.CreateGameObject("ConnectionStatusPanel");
  auto* label =
      w.CreateGameObject("ConnectionStatusText", panel->transform())->AddComponent<Text>();
  auto* status = w.CreateGameObject("ConnectionStatus")->AddComponent<ConnectionStatus>();
  status->panel = panel;
  status->label = label;
  Settle(2);
  EXPECT_FALSE(panel->activeSelf()) << "nothing to say while connected";

  // Set before the drop so the first retry waits 400 ms, leaving a span in which the panel can be
  // seen active.
  a.client().SetReconnectPolicy({.first_delay_ms = 400});
  a.client().DropConnection();
  ASSERT_TRUE(Frames([&] { return panel->activeSelf(); }));
  EXPECT_EQ(label->text(), "reconnecting");
  ASSERT_TRUE(Frames([&] { return !panel->activeSelf(); }));
  // A hidden panel alone would not prove recovery, so room membership is checked as well.
  EXPECT_TRUE(a.client().InRoom());
  EXPECT_EQ(label->text(), "");
}

}  // namespace
}  // namespace carcity::testing
