// The networked player across several Worlds on a real room server: spawn points, looks and tags,
// damage applied only by the victim's owner, kills on every client's feed, the ragdoll and the
// respawn everywhere, forged calls from a third client, and what a late joiner sees.
#include <gtest/gtest.h>

#include "online/room_worlds.h"
#include "platform/render/text_mesh.h"

namespace carcity::testing {
namespace {

class CPlayerTest : public RoomWorlds {
 protected:
  // a (master), b and c in room "1", the city loaded everywhere, a and b with a character each.
  void SetUp() override {
    RoomWorlds::SetUp();
    a_ = &Add();
    b_ = &Add();
    c_ = &Add();
    JoinRoom(*a_, "anna");
    JoinRoom(*b_, "boris");
    JoinRoom(*c_, "clara");
    net::SceneRef city;
    city.build_index = 2;
    ASSERT_TRUE(a_->client().LoadScene(city));
    ASSERT_TRUE(Frames([&] { return AllIn("City"); }));
    idA_ = Spawn(*a_);
    idB_ = Spawn(*b_);
    ASSERT_TRUE(Frames([&] { return Everywhere(idA_) && Everywhere(idB_); }));
  }
  bool AllIn(const std::string& scene) {
    for (auto& p : peers_)
      if (p->scene() != scene) return false;
    return true;
  }
  int32_t Spawn(Peer& p) {
    GameObject* go = p.net->Instantiate("NetCharacter", {0, 0.05f, 0}, Quaternion::identity());
    EXPECT_NE(go, nullptr);
    return go ? go->GetComponent<NetworkView>()->viewID : 0;
  }
  // Every World has a started copy of the view, its look drawn.
  bool Everywhere(int32_t id) {
    for (auto& p : peers_) {
      CPlayer* c = p->PlayerOf(id);
      if (!c || c->shownLook < 0) return false;
    }
    return true;
  }
  // b hits a's character as a punch or a bullet does: on b's copy, in b's name.
  void Hit(float damage, int times = 1) {
    for (int i = 0; i < times; ++i) b_->PlayerOf(idA_)->TakeDamage(damage, "boris");
  }
  float FillOn(Peer& p, int32_t id) { return p.PlayerOf(id)->healthBarImage->fillAmount; }
  // The health bar of a's character reads `fill` on every client.
  bool BarsAt(float fill) {
    for (auto& p : peers_)
      if (std::abs(FillOn(*p, idA_) - fill) > 1e-5f) return false;
    return true;
  }
  RagdollState RagdollOn(Peer& p, int32_t id) {
    return p.PlayerOf(id)->gameObject()->GetComponent<AdvancedRagdollController>()->State;
  }
  std::string FeedTop(Peer& p) {
    const auto& lines = p.feed()->transform()->children();
    return lines.empty() ? "" : lines.front()->gameObject()->GetComponent<Text>()->text();
  }

  Peer *a_ = nullptr, *b_ = nullptr, *c_ = nullptr;
  int32_t idA_ = 0, idB_ = 0;
};

TEST_F(CPlayerTest, SpawnPointLookAndTagOnEveryClient) {
  // The spawn point is the one of the owner's place in the room's player list.
  // (Near, not equal: frames have run since, and a character standing on the ground may settle.)
  EXPECT_NEAR(a_->PlayerOf(idA_)->transform()->position().x, SpawnPointOf(0).x, 1e-3f);
  EXPECT_NEAR(b_->PlayerOf(idB_)->transform()->position().x, SpawnPointOf(1).x, 1e-3f);
  EXPECT_EQ(b_->PlayerOf(idB_)->spawnPoint, SpawnPointOf(1));
  for (auto& p : peers_) {
    for (int32_t id : {idA_, idB_}) {
      CPlayer* copy = p->PlayerOf(id);
      bool mine = copy->PV->isMine();
      EXPECT_EQ(copy->gameObject()->tag, mine ? "playerLocal" : "PlayerOther");
      int shown = 0;
      for (auto& look : copy->customizationPrefabs) shown += look->activeSelf() ? 1 : 0;
      EXPECT_EQ(shown, 1) << "exactly one look variant";
      EXPECT_TRUE(copy->customizationPrefabs[copy->shownLook]->activeSelf());
      // The overhead name is the owner's nickname.
      auto* tag =
          copy->transform()->Find("Overhead/PlayerName")->gameObject()->GetComponent<TextMesh>();
      EXPECT_EQ(tag->text, id == idA_ ? "anna" : "boris");
    }
  }
  // A late joiner gets the looks and tags from the room's buffered calls.
  Peer& d = Add();
  JoinRoom(d, "dmitri");
  ASSERT_TRUE(Frames([&] { return d.scene() == "City" && Everywhere(idA_) && Everywhere(idB_); }));
  EXPECT_EQ(d.PlayerOf(idA_)->gameObject()->tag, "PlayerOther");
  EXPECT_EQ(d.PlayerOf(idB_)->gameObject()->tag, "PlayerOther");
}

TEST_F(CPlayerTest, OnlyTheOwnerLowersHealthAndEveryBarFollows) {
  Hit(15);
  ASSERT_TRUE(Frames([&] { return BarsAt(0.85f); }));
  EXPECT_EQ(a_->PlayerOf(idA_)->health, 85);
  // The owner applied it once; the copies show the owner's figure, not a sum of their own.
  EXPECT_EQ(b_->PlayerOf(idA_)->health, 85);
  EXPECT_EQ(c_->PlayerOf(idA_)->health, 85);
  EXPECT_FLOAT_EQ(c_->PlayerOf(idA_)->healthBarFill->localScale().x, 0.85f);
  EXPECT_FALSE(a_->deathPanelShown());
  EXPECT_EQ(RagdollOn(*c_, idA_), RagdollState::Animated);
  // The HUD's bar reads the character's health, which follows the owner's figure.
  EXPECT_EQ(a_->PlayerOf(idA_)->gameObject()->GetComponent<ThirdPersonController>()->Health, 85);
}

struct DeathCase {
  const char* name;
  float damage;
  int hits;
  float health;
};

TEST_F(CPlayerTest, PunchesAndBulletsDownThePlayerAndTheBarStopsAtZero) {
  const DeathCase cases[] = {{"ten punches", 10, 10, 0}, {"seven bullets", 15, 7, -5}};
  for (const DeathCase& k : cases) {
    SCOPED_TRACE(k.name);
    Hit(k.damage, k.hits);
    ASSERT_TRUE(Frames([&] { return a_->PlayerOf(idA_)->down() && BarsAt(0); }));
    EXPECT_EQ(a_->PlayerOf(idA_)->health, k.health);
    EXPECT_TRUE(a_->deathPanelShown());
    EXPECT_FALSE(b_->deathPanelShown()) << "the death panel is the victim's alone";
    EXPECT_TRUE(
        a_->PlayerOf(idA_)->gameObject()->GetComponent<ThirdPersonController>()->isDeadOnline);
    // Every client shows the kill on its feed and lays the body down.
    for (auto& p : peers_) {
      EXPECT_EQ(FeedTop(*p), "boris убил anna");
      EXPECT_EQ(RagdollOn(*p, idA_), RagdollState::Ragdolled);
    }
    EXPECT_GE(a_->world->log().Count("boris killed anna"), 1u);
    auto* character = a_->PlayerOf(idA_)->gameObject()->GetComponent<ThirdPersonController>();
    EXPECT_EQ(character->Health, 0) << "the HUD's bar stops at 0 too";
    a_->PlayerOf(idA_)->Respawn();
    EXPECT_EQ(character->Health, 100);
    ASSERT_TRUE(Frames([&] { return BarsAt(1) && !c_->PlayerOf(idA_)->down(); }));
    Settle();
    EXPECT_FALSE(character->IsDead) << "a respawned character does not die again by its health";
  }
}

TEST_F(CPlayerTest, AHitOnAPlayerAlreadyDownIsAnotherKill) {
  Hit(50, 2);
  ASSERT_TRUE(Frames([&] { return c_->PlayerOf(idA_)->down(); }));
  Settle();
  int lines = c_->feed()->transform()->children().size();
  Hit(10);
  ASSERT_TRUE(Frames([&] { return c_->PlayerOf(idA_)->health == -10; }));
  ASSERT_TRUE(Frames(
      [&] { return static_cast<int>(c_->feed()->transform()->children().size()) == lines + 1; }));
  EXPECT_EQ(FeedTop(*c_), "boris убил anna");
  EXPECT_EQ(FillOn(*c_, idA_), 0);
}

TEST_F(CPlayerTest, RagdollFallsAndStandsUpOnEveryClientWithFullHealth) {
  Hit(60, 2);
  ASSERT_TRUE(Frames([&] {
    for (auto& p : peers_)
      if (!p->PlayerOf(idA_)
               ->gameObject()
               ->GetComponent<AdvancedRagdollController>()
               ->RagdollEnabled)
        return false;
    return true;
  })) << "the body goes limp everywhere";
  // The respawn button of the death panel reaches the local player's CPlayer by name.
  a_->world->FindObjectOfType<GameManagerAndUI>()->Respawn();
  EXPECT_FALSE(a_->deathPanelShown());
  ASSERT_TRUE(Frames([&] {
    for (auto& p : peers_)
      if (RagdollOn(*p, idA_) != RagdollState::Animated || p->PlayerOf(idA_)->down()) return false;
    return true;
  })) << "stood up everywhere";
  EXPECT_TRUE(BarsAt(1));
  CPlayer* own = a_->PlayerOf(idA_);
  EXPECT_EQ(own->health, 100);
  EXPECT_FALSE(own->gameObject()->GetComponent<ThirdPersonController>()->isDeadOnline);
  EXPECT_NEAR(own->transform()->position().x, SpawnPointOf(0).x, 0.05f);
  EXPECT_NEAR(own->transform()->position().z, SpawnPointOf(0).z, 0.05f);
  // A respawn of a living player changes nothing beyond full health.
  b_->PlayerOf(idB_)->Respawn();
  Settle();
  EXPECT_EQ(RagdollOn(*a_, idB_), RagdollState::Animated);
}

TEST_F(CPlayerTest, CallsForgedByAThirdClientChangeNothing) {
  Hit(10);
  ASSERT_TRUE(Frames([&] { return BarsAt(0.9f); }));
  net::Client& forger = c_->client();
  const std::pair<const char*, net::Values> forged[] = {
      {"RPC_TakeDamage", {50.f, std::string("boris")}},    // in another player's name
      {"RPC_TakeDamage", {-500.f, std::string("clara")}},  // "damage" that heals
      {"RPC_SetHealthBar", {idA_, 0.f}},
      {"RPC_PlayerKilled", {std::string("anna"), std::string("clara"), idA_}},
      {"RPC_SetRagdoll", {idA_}},
  };
  for (const auto& [method, args] : forged)
    ASSERT_TRUE(forger.Rpc(idA_, method, net::RpcTarget::kAllBuffered, args));
  // One sender's calls arrive in order: once its unknown call is logged, the forged ones are past.
  ASSERT_TRUE(forger.Rpc(idA_, "Marker", net::RpcTarget::kAll));
  ASSERT_TRUE(Frames([&] {
    for (auto& p : peers_)
      if (p->world->log().Count("'Marker' not found") == 0) return false;
    return true;
  }));
  Settle(5);
  for (auto& p : peers_) {
    CPlayer* copy = p->PlayerOf(idA_);
    EXPECT_EQ(copy->health, 90);
    EXPECT_FLOAT_EQ(FillOn(*p, idA_), 0.9f);
    EXPECT_FALSE(copy->down());
    EXPECT_EQ(RagdollOn(*p, idA_), RagdollState::Animated);
    EXPECT_NE(FeedTop(*p), "clara убил anna");
  }
  EXPECT_FALSE(a_->deathPanelShown());
  EXPECT_EQ(a_->world->log().Count("damage in the name of boris sent by clara ignored"), 1u);
}

TEST_F(CPlayerTest, ALateJoinerSeesTheRespawnedPlayerStandingAndTheDownOneLying) {
  // a goes down and gets up again; b goes down and stays down.
  Hit(100);
  ASSERT_TRUE(Frames([&] { return a_->PlayerOf(idA_)->down(); }));
  a_->PlayerOf(idA_)->Respawn();
  ASSERT_TRUE(Frames([&] { return BarsAt(1) && !c_->PlayerOf(idA_)->down(); }));
  a_->PlayerOf(idB_)->TakeDamage(100, "anna");
  ASSERT_TRUE(Frames([&] { return c_->PlayerOf(idB_)->down(); }));

  Peer& d = Add();
  JoinRoom(d, "dmitri");
  ASSERT_TRUE(Frames([&] { return d.scene() == "City" && Everywhere(idA_) && Everywhere(idB_); }));
  Settle(5);
  EXPECT_FALSE(d.PlayerOf(idA_)->down());
  EXPECT_EQ(RagdollOn(d, idA_), RagdollState::Animated);
  EXPECT_FALSE(
      d.PlayerOf(idA_)->gameObject()->GetComponent<AdvancedRagdollController>()->RagdollEnabled)
      << "it never falls on the late joiner's screen";
  EXPECT_EQ(FillOn(d, idA_), 1);
  EXPECT_TRUE(d.PlayerOf(idB_)->down());
  EXPECT_EQ(RagdollOn(d, idB_), RagdollState::Ragdolled);
  EXPECT_EQ(FillOn(d, idB_), 0);
}

TEST(CPlayerAwayFromARoom, ACharacterOutsideARoomTakesItsOwnDamage) {
  World w;
  InstallUi(w);
  GameObject* character = BuildNetCharacter(w);
  auto* p = character->GetComponent<CPlayer>();
  w.Frame(0.02f);
  p->TakeDamage(40, "someone");
  EXPECT_EQ(p->health, 60);
  EXPECT_FLOAT_EQ(p->healthBarImage->fillAmount, 0.6f);
  p->TakeDamage(70, "someone");
  EXPECT_TRUE(p->down());
  EXPECT_EQ(character->GetComponent<AdvancedRagdollController>()->State, RagdollState::Ragdolled);
  EXPECT_EQ(p->healthBarImage->fillAmount, 0);
  p->Respawn();
  EXPECT_EQ(p->health, 100);
  EXPECT_FALSE(p->down());
  EXPECT_EQ(w.log().Count("someone killed Player"), 1u);
}

}  // namespace
}  // namespace carcity::testing
