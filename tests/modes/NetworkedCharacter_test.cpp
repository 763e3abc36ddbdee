#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "combat/match/MatchManager.h"
#include "combat/player/PlayerStatesFactory.h"
#include "combat/weapons/WeaponStatesFactory.h"
#include "engine/core/Destroy.h"
#include "engine/render/ParticleSystem.h"
#include "toolkit/effects/PoolManager.h"
#include "engine/core/Time.h"
#include "tests/modes/NetworkedCharacterRig.h"

namespace net_character_test {
namespace {

using engine::LogLevel;
using engine::Vector3;
using services::realtime::SerializationStream;
using services::realtime::Value;
using services::realtime::ValueArray;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// ---- movement

TEST_F(NetworkedCharacterTest, ARemoteCopyKeepsUpWithItsOwnerRunningStraight) {
  ASSERT_EQ(In(kOwner, [] { return RealtimeClient::SerializationRate(); }), 10);
  const int id = Spawn(kOwner);
  In(kOwner, [&] { CopyOf(id).player->PerformMoveVector(Vector3(0, 0, 1)); });
  rig.Run(1.0);
  const Vector3 owner = In(kOwner, [&] { return CopyOf(id).Position(); });
  const Vector3 copy = In(kOther, [&] { return CopyOf(id).Position(); });
  // Running, not standing at the spawn point.
  ASSERT_GT(owner.z, 2.0f);
  EXPECT_LT(Vector3::Distance(owner, copy), 0.5f) << "owner z " << owner.z << ", copy z " << copy.z;
  In(kOther, [&] {
    Copy c = CopyOf(id);
    EXPECT_EQ(c.StateIndex(), 2);
    // A steady stick is trusted fully.
    EXPECT_GT(c.sync->PredictionTrust(), 0.95f);
  });
}

TEST_F(NetworkedCharacterTest, AfterAChangeOfHandsTheNewOwnerWritesAndTheOldOneFollows) {
  const int id = Spawn(kOwner);
  rig.Run(0.3);
  In(kOwner, [&] { RealtimeClient::GetView(id)->TransferOwnership(RealtimeClient::PlayerListOthers().at(0)); });
  ASSERT_TRUE(rig.RunUntil([&] { return In(kOther, [&] { return RealtimeClient::GetView(id)->IsOwnedLocally(); }); }));
  rig.Run(0.2);
  In(kOther, [&] { CopyOf(id).player->PerformMoveVector(Vector3(1, 0, 0)); });
  rig.Run(1.0);
  const Vector3 owner = In(kOther, [&] { return CopyOf(id).Position(); });
  const Vector3 copy = In(kOwner, [&] { return CopyOf(id).Position(); });
  ASSERT_GT(owner.x, 2.0f);
  EXPECT_LT(Vector3::Distance(owner, copy), 0.5f);
}

TEST_F(NetworkedCharacterTest, ACopyFarBehindJumpsToTheReceivedPosition) {
  const int id = Spawn(kOwner, Vector3(3, 0, 0));
  rig.Run(0.3);
  // Held at its spawn point, not pulled toward the origin by the empty state before the first message.
  EXPECT_NEAR(In(kOther, [&] { return CopyOf(id).Position().x; }), 3.0f, 1e-4f);
  In(kOwner, [&] {
    CopyOf(id).player->Motor->SetPositionAndRotation(Vector3(20, 0, 0), engine::Quaternion::identity(), true);
  });
  ASSERT_TRUE(rig.RunUntil([&] { return In(kOther, [&] { return CopyOf(id).sync->PositionSync().x == 20.0f; }); }));
  // At the received position in the frame the message came, then a step of the blend toward the (here wild)
  // prediction.
  const float x = In(kOther, [&] { return CopyOf(id).Position().x; });
  EXPECT_GE(x, 20.0f);
  EXPECT_LT(x, 25.0f);
}

// Messages made by hand, fed to the copy as the stream would.
class CharacterMessages : public NetworkedCharacterTest {
 protected:
  void SetUp() override { id = Spawn(kOwner); }

  void Feed(ValueArray values, double age = 0.05) {
    In(kOther, [&] {
      Copy c = CopyOf(id);
      SerializationStream stream(false, std::move(values));
      MessageInfo info;
      info.SendTime = RealtimeClient::NetTime() - age;
      c.sync->OnPhotonSerializeView(stream, info);
    });
  }
  // Turned to 90 degrees and looking that way.
  static ValueArray Message(int state, const Vector3& at) {
    return {Value(ValueArray{Value(state), Value(at), Value(90.0f), Value(Vector3::zero()), Value(Vector3::zero()),
                             Value(Vector3(1, 0, 0))})};
  }
  int Transitions() {
    return In(kOther, [&] { return *transitions; });
  }

  int id = 0;
  std::shared_ptr<int> transitions = std::make_shared<int>(0);
};

TEST_F(CharacterMessages, StateIndexesOutsideTheStatesAndOddSectionsChangeNothing) {
  In(kOther, [&] {
    Copy c = CopyOf(id);
    c.player->OnPlayerStateChanged.Subscribe([n = transitions](PlayerStatePtr, PlayerStatePtr) { ++*n; });
  });
  const int state = In(kOther, [&] { return CopyOf(id).StateIndex(); });
  Feed(Message(state, Vector3(1, 0, 1)));
  EXPECT_EQ(Transitions(), 0) << "the same state again is no transition";
  Feed(Message(-1, Vector3(1, 0, 1)));
  Feed(Message(9, Vector3(1, 0, 1)));
  EXPECT_EQ(Transitions(), 0);
  EXPECT_EQ(In(kOther, [&] { return CopyOf(id).StateIndex(); }), state);
  // A flat message, as a reader of another layout would see it, is dropped whole.
  Feed({Value(1), Value(Vector3(7, 0, 7))});
  EXPECT_TRUE(rig.Logs(kOther).Contains(LogLevel::Warning, "of another shape"));
  EXPECT_EQ(In(kOther, [&] { return CopyOf(id).sync->PositionSync(); }), Vector3(1, 0, 1));
  Feed(Message(5, Vector3(1, 0, 1)));
  EXPECT_EQ(Transitions(), 1);
  EXPECT_EQ(In(kOther, [&] { return CopyOf(id).StateIndex(); }), 5);
}

TEST_F(CharacterMessages, TheCopyFollowsTheReceivedHeightAndYawOnly) {
  In(kOwner, [&] { CopyOf(id).object->SetActive(false); });
  // What the owner sent before it stopped has arrived.
  rig.Run(0.3);
  Feed(Message(1, Vector3(0, 0, 0)));
  Feed(Message(1, Vector3(0, 3, 0)));
  rig.Run(1.0);
  In(kOther, [&] {
    Copy c = CopyOf(id);
    EXPECT_NEAR(c.Position().y, 3.0f, 0.05f);
    EXPECT_NEAR(c.Position().x, 0.0f, 1e-4f);
    const Vector3 euler = c.object->transform().rotation().eulerAngles();
    EXPECT_NEAR(euler.y, 90.0f, 0.5f);
    EXPECT_NEAR(std::fmod(euler.x + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fmod(euler.z + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
  });
}

// Messages of no age or from the future: the transform extrapolation divides by the age.
TEST_F(NetworkedCharacterTest, ATransformMessageOfNoAgeGivesAFinitePose) {
  const int id = In(kOwner, [] {
    return RealtimeClient::Instantiate(kBox, Vector3(0, 0, 0), engine::Quaternion::identity())
        ->GetComponent<NetworkView>()
        ->ViewID();
  });
  rig.Run(0.3);
  // The owner stands aside; the messages are made by hand.
  In(kOwner, [&] { RealtimeClient::GetView(id)->gameObject().SetActive(false); });
  for (const double age : {0.0, -0.02}) {
    In(kOther, [&] {
      engine::Ref<PhotonTransformSyncronization> sync =
          RealtimeClient::GetView(id)->GetComponent<PhotonTransformSyncronization>();
      for (const float x : {1.0f, 2.0f}) {
        SerializationStream stream(false, {Value(ValueArray{Value(Vector3(x, 0, 0)),
                                                            Value(engine::Quaternion::Euler(0, 10.0f * x, 0))})});
        MessageInfo info;
        info.SendTime = RealtimeClient::NetTime() - age;
        sync->OnPhotonSerializeView(stream, info);
      }
      sync->HandlePlayerNetworkTransformation();
      const engine::Transform& t = sync->transform();
      EXPECT_TRUE(Finite(t.position())) << "age " << age;
      const engine::Quaternion q = t.rotation();
      EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
    });
  }
}

TEST_F(NetworkedCharacterTest, AStreamedObjectReachesItsOwnersPose) {
  const int id = In(kOwner, [] {
    return RealtimeClient::Instantiate(kBox, Vector3(0, 0, 0), engine::Quaternion::identity())
        ->GetComponent<NetworkView>()
        ->ViewID();
  });
  rig.Run(0.2);
  In(kOwner, [&] {
    RealtimeClient::GetView(id)->transform().SetPositionAndRotation(Vector3(2, 1, -3),
                                                                     engine::Quaternion::Euler(0, 45, 0));
  });
  rig.Run(1.0);
  In(kOther, [&] {
    const engine::Transform& t = RealtimeClient::GetView(id)->transform();
    EXPECT_LT(Vector3::Distance(t.position(), Vector3(2, 1, -3)), 0.05f);
    EXPECT_NEAR(t.rotation().eulerAngles().y, 45.0f, 0.5f);
  });
}

// ---- shots

TEST_F(NetworkedCharacterTest, AShotFromAnotherSlotSwitchesTheCopyAndFiresThere) {
  const int id = Spawn(kOwner);
  const int ammo = In(kOther, [&] { return CopyOf(id).weapons[1]->CurrentAmmo(); });
  In(kOwner, [&] {
    Copy c = CopyOf(id);
    c.inventory->Equip(1);
    c.weapons[1]->QueueState(c.weapons[1]->States().Shooting());
  });
  // The owner's slot change itself does not travel; the shot brings it.
  ASSERT_TRUE(rig.RunUntil([&] { return In(kOther, [&] { return CopyOf(id).weapons[1]->CurrentAmmo() < ammo; }); }, 1.0));
  In(kOther, [&] {
    Copy c = CopyOf(id);
    EXPECT_EQ(c.inventory->ActiveSlotIndex(), 1);
    EXPECT_EQ(c.shots->CurrentWeapon(), c.weapons[1]);
    EXPECT_EQ(c.weapons[1]->CurrentAmmo(), ammo - 1);
  });
  rig.Run(0.5);
  // A replayed shot is never sent on: the owner's weapon spent its one shot only.
  EXPECT_EQ(In(kOwner, [&] { return CopyOf(id).weapons[1]->CurrentAmmo(); }), ammo - 1);
  EXPECT_EQ(In(kOther, [&] { return CopyOf(id).weapons[1]->CurrentAmmo(); }), ammo - 1);
}

TEST_F(NetworkedCharacterTest, AUtilityThrowIsReplayedWithTheCopysUtility) {
  const int id = Spawn(kOwner);
  rig.Run(0.5);
  In(kOwner, [&] { CopyOf(id).shots->HandleUtilityOverNetwork(Vector3(0, 1, 0), Vector3(0, 0, 1)); });
  // A throw spends the utility's one charge and reloads at once: its shot time tells that it fired.
  ASSERT_TRUE(rig.RunUntil([&] { return In(kOther, [&] { return CopyOf(id).utility->LastShootTime() > 0.0f; }); }, 1.0));
  EXPECT_EQ(In(kOwner, [&] { return CopyOf(id).utility->LastShootTime(); }), 0.0f);
}

TEST_F(NetworkedCharacterTest, ALateShotIsAdvancedByItsAge) {
  In(kOther, [] {
    MessageInfo info;
    info.SendTime = RealtimeClient::NetTime() - 0.1;
    // Send rate 30 and a fixed step of 0.02 s: one step plus 0.6 times the age.
    ASSERT_EQ(RealtimeClient::SendRate(), 30);
    EXPECT_NEAR(HandleWeaponNetwrking::LagDelay(info), 0.08f, 1e-4f);
  });
}

// ---- health, death and respawn

class Deaths : public NetworkedCharacterTest {
 protected:
  void SetUp() override {
    victim = Spawn(kOwner, Vector3(2, 0, 0));
    shooter = Spawn(kOther, Vector3(-2, 0, 0));
    // Past the shield of their first life.
    rig.Run(2.5);
    for (int c = 0; c < 2; ++c) {
      In(c, [&, c] {
        CopyOf(victim).health->OnStateChange.Subscribe(
            [this, c](HealthState s, DamageArgs args) { changes[c].push_back({s, args}); });
      });
    }
  }

  // The other client's own hit brings its copy of the victim down.
  void KillOnOther() {
    In(kOther, [&] {
      Copy mine = CopyOf(shooter);
      DamageArgs hit(shooter, victim, Vector3(4, 2, 1), Vector3(0, 0, 4), mine.player,
                     engine::Ref<IHealth>(static_cast<IHealth*>(CopyOf(victim).health.TryGet())));
      CopyOf(victim).health->SetHealth(0.0f, hit);
    });
  }
  bool DeadOn(int c) {
    return In(c, [&] { return CopyOf(victim).health->IsDead(); });
  }

  struct Change {
    HealthState state;
    DamageArgs args;
  };
  int victim = 0;
  int shooter = 0;
  std::vector<Change> changes[2];
};

TEST_F(Deaths, ADeathFoundByAnotherClientKillsTheCopyOnBoth) {
  KillOnOther();
  EXPECT_TRUE(DeadOn(kOther));
  ASSERT_TRUE(rig.RunUntil([&] { return DeadOn(kOwner); }, 1.0));
  In(kOwner, [&] {
    Copy c = CopyOf(victim);
    EXPECT_EQ(c.StateIndex(), 5);
    // Only the state travels: the owner's health value stays until the next respawn.
    EXPECT_EQ(c.health->GetHealth(), 1.0f);
    ASSERT_EQ(changes[kOwner].size(), 1u);
    const DamageArgs& args = changes[kOwner][0].args;
    EXPECT_EQ(args.ShooterViewID, shooter);
    EXPECT_EQ(args.VictimViewID, victim);
    EXPECT_EQ(args.Shooter, CopyOf(shooter).player);
    EXPECT_EQ(*args.HitForce, Vector3(0, 0, 4));
    // Shown a unit above the character here, whatever point the sender hit.
    EXPECT_EQ(*args.HitPoint, c.Position() + Vector3(0, 1, 0));
  });
  rig.Run(0.5);
  // The copy's state follows the owner's stream, which says Dead once the owner heard of the death.
  In(kOther, [&] { EXPECT_EQ(CopyOf(victim).StateIndex(), 5); });
  // Applied without being sent on: one death each.
  EXPECT_EQ(changes[kOwner].size(), 1u);
  EXPECT_EQ(changes[kOther].size(), 1u);
}

TEST_F(Deaths, ADeathThrowsTheRagdollWideAndALivingCharactersRagdollIsSwitchedOffWithinASecond) {
  KillOnOther();
  ASSERT_TRUE(rig.RunUntil([&] { return DeadOn(kOwner); }, 1.0));
  rig.Tick();
  for (int c = 0; c < 2; ++c) {
    In(c, [&] {
      RagDollController& ragdoll = CopyOf(victim).Ragdoll();
      EXPECT_FALSE(ragdoll.IsSleeping) << "client " << c;
      // Pushed along the hit, from more than a unit away.
      EXPECT_GT(ragdoll.rigidbodies[0]->velocity().z, 0.1f) << "client " << c;
    });
  }
  // The dead keep their ragdoll.
  rig.Run(1.1);
  EXPECT_FALSE(In(kOwner, [&] { return CopyOf(victim).Ragdoll().IsSleeping; }));
  In(kOwner, [&] { CopyOf(shooter).Ragdoll().EnableRagdoll(); });
  rig.Run(1.1);
  EXPECT_TRUE(In(kOwner, [&] { return CopyOf(shooter).Ragdoll().IsSleeping; }));
}

TEST_F(Deaths, ADeathShowsPooledEffectsAtTheCharacterAndTheSplashFacingIt) {
  struct Effects {
    engine::Ref<engine::GameObject> death;
    engine::Ref<engine::GameObject> splash;
  };
  const Effects made = In(kOther, [] {
    engine::Templates::Register("Tests/DeathEffect", [](engine::GameObject& root) {
      root.transform().SetRotation(engine::Quaternion::Euler(-90.0f, 0.0f, 0.0f));
      root.AddComponent<engine::ParticleSystem>();
    });
    engine::Templates::Register("Tests/Splash", [](engine::GameObject&) {});
    Effects e{engine::Templates::Get("Tests/DeathEffect"), engine::Templates::Get("Tests/Splash")};
    engine::Ref<PlayerSharedSettings> settings = PlayerSharedSettings::Instance();
    settings->ShowDeathEffect = true;
    settings->DeathEffectTemplate = e.death->GetComponent<engine::ParticleSystem>();
    settings->DeathBodySplashEffectTemplate = e.splash;
    return e;
  });
  KillOnOther();
  In(kOther, [&] {
    const auto& pooled = HalvernTools::PoolManager::gameObjects();
    ASSERT_EQ(pooled.at(made.death->GetInstanceID()).size(), 1u);
    ASSERT_EQ(pooled.at(made.splash->GetInstanceID()).size(), 1u);
    const engine::Transform& death = pooled.at(made.death->GetInstanceID())[0]->transform();
    const engine::Transform& splash = pooled.at(made.splash->GetInstanceID())[0]->transform();
    EXPECT_EQ(death.position(), Vector3(2, 0, 0));
    EXPECT_NEAR(engine::Quaternion::Angle(death.rotation(), made.death->transform().rotation()), 0.0f, 0.01f);
    // At the hit, looking across the ground toward the character.
    EXPECT_EQ(splash.position(), Vector3(4, 2, 1));
    EXPECT_LT(Vector3::Distance(splash.forward(), Vector3(-2, 0, -1).normalized()), 1e-4f);
  });
}

TEST_F(Deaths, ARespawnRevivesTheCopyOnBothInTheServersOrder) {
  KillOnOther();
  ASSERT_TRUE(rig.RunUntil([&] { return DeadOn(kOwner); }, 1.0));
  In(kOwner, [&] { CopyOf(victim).death->Respawn(true); });
  // The owner revives only when the server hands the call back, as everyone does.
  EXPECT_TRUE(DeadOn(kOwner));
  rig.Tick(2);
  EXPECT_TRUE(DeadOn(kOwner));
  ASSERT_TRUE(rig.RunUntil([&] { return !DeadOn(kOwner) && !DeadOn(kOther); }, 1.0));
  rig.Run(0.5);
  for (int c = 0; c < 2; ++c) {
    In(c, [&] {
      Copy v = CopyOf(victim);
      EXPECT_EQ(*v.respawns->heard, 1) << "client " << c;
      EXPECT_FALSE(v.health->IsDead());
      EXPECT_EQ(v.health->GetHealth(), 1.0f);
      EXPECT_TRUE(v.health->IsInvulnerable());
      EXPECT_EQ(v.StateIndex(), 1);
    });
  }
  // The owner placed its character on the spawn pose; the copy follows the stream there.
  EXPECT_EQ(In(kOwner, [&] { return CopyOf(victim).Position(); }), Vector3(2, 0, 0));
  EXPECT_LT(Vector3::Distance(In(kOther, [&] { return CopyOf(victim).Position(); }), Vector3(2, 0, 0)), 0.1f);
  // Each client whose copy was dead announced the comeback: a copy hears its own and the other's.
  EXPECT_EQ(changes[kOwner].back().state, HealthState::Alive);
  EXPECT_EQ(changes[kOther].back().state, HealthState::Alive);
}

struct RespawnCase {
  const char* name;
  int asker;
  int requests;
  int heard;
};

class RespawnRequests : public Deaths, public ::testing::WithParamInterface<RespawnCase> {};

TEST_P(RespawnRequests, OnlyTheOwnerAsksAndAtMostOnceASecond) {
  const RespawnCase& rc = GetParam();
  for (int i = 0; i < rc.requests; ++i) {
    In(rc.asker, [&] { CopyOf(victim).death->Respawn(false); });
    rig.Run(0.3);
  }
  rig.Run(0.5);
  for (int c = 0; c < 2; ++c) EXPECT_EQ(In(c, [&] { return *CopyOf(victim).respawns->heard; }), rc.heard);
}

INSTANTIATE_TEST_SUITE_P(Cases, RespawnRequests,
                         ::testing::Values(RespawnCase{"Owner", 0, 1, 1}, RespawnCase{"OwnerThrice", 0, 3, 1},
                                           RespawnCase{"NotOwner", 1, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Deaths, EveryComebackRaisesTheShieldAndAStateByteOutsideTheStatesIsDropped) {
  In(kOwner, [&] {
    Copy c = CopyOf(victim);
    EXPECT_FALSE(c.health->IsInvulnerable());
    c.health->SetStateRPC(1, {Value(Vector3::zero()), Value(Vector3::zero()), Value(0)});
    c.health->SetStateRPC(0, {});
    EXPECT_FALSE(c.health->IsDead());
    EXPECT_TRUE(c.health->IsInvulnerable());
    c.health->SetStateRPC(7, {});
  });
  EXPECT_TRUE(rig.Logs(kOwner).Contains(LogLevel::Warning, "unknown state 7"));
  EXPECT_EQ(changes[kOwner].size(), 2u);
}

TEST_F(Deaths, ACallForACopyThatIsGoneIsDroppedWithALogLine) {
  In(kOther, [&] { engine::DestroyImmediate(CopyOf(victim).object); });
  In(kOwner, [&] { CopyOf(victim).health->SetState(HealthState::Dead, DamageArgs()); });
  rig.Run(0.5);
  EXPECT_TRUE(rig.Logs(kOther).Contains(LogLevel::Warning, "which is not here, was dropped"));
}

TEST_F(Deaths, ADeathIsAnnouncedToTheOthersWhoLogIt) {
  In(kOwner, [&] {
    CopyOf(victim).object->AddComponent<TeamPlayerHandler_Photon>()->HandlePlayerDeath(victim, shooter);
  });
  In(kOther, [&] { CopyOf(victim).object->AddComponent<TeamPlayerHandler_Photon>(); });
  rig.Run(0.5);
  EXPECT_TRUE(rig.Logs(kOther).Contains(LogLevel::Info, "TeamPlayerHandler_Photon: HandlePlayerDeathRPC-> " +
                                                            std::to_string(victim) + " : " + std::to_string(shooter)));
  EXPECT_FALSE(rig.Logs(kOwner).Contains(LogLevel::Info, "HandlePlayerDeathRPC->"));
}

}  // namespace
}  // namespace net_character_test
