/*
 * Hits health components with a fake projectile and checks the health that is left, the events
 * raised and the damage record they carry. The fixture holds one shooter on side 1 and one bullet,
 * whose motor hands its damage, shooter and settings to OnHit, so no physics is involved. A
 * journal collects the events of a component in the order they arrive. Components made with
 * MakeDummy stand in for targets without a player.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/match/HealthDeathEffect.h"
#include "engine/core/Destroy.h"
#include "engine/core/Templates.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/math/Quaternion.h"
#include "tests/combat/match/MatchTestKit.h"
#include "tests/support/ContextFixture.h"

namespace match_test {
namespace {

// What the events of one health component said, in order.
struct Journal {
  // Both lists grow together, one entry per event, so records[i] is the damage record of lines[i].
  std::vector<std::string> lines;
  std::vector<DamageArgs> records;

  // The handlers keep a pointer to this journal, so it has to stay at its address and outlive the
  // last event it listens to. The global event speaks for every health component, so its lines are
  // not limited to h.
  void Watch(HealthControllerFramework& h) {
    h.OnHealthChange.Subscribe([this](float a, float b, DamageArgs r) { Note("health", a, b, r); });
    HealthControllerFramework::OnHealthChangeGlobal->Subscribe(
        [this](float a, float b, DamageArgs r) { Note("health global", a, b, r); });
    h.OnMaxHealthChange.Subscribe([this](float a, float b, DamageArgs r) { Note("max", a, b, r); });
    h.OnStateChange.Subscribe([this](HealthState s, DamageArgs r) {
      lines.push_back(s == HealthState::Dead ? "Dead" : "Alive");
      records.push_back(r);
    });
  }
  // The numbers are the health before and after: a hit of 0.4 on full health gives "health 1>0.6".
  void Note(const char* what, float a, float b, const DamageArgs& r) {
    lines.push_back(std::string(what) + " " + engine::Format("{0}>{1}", a, b));
    records.push_back(r);
  }
};

class HealthTest : public test_support::ContextFixture {
 protected:
  HealthTest() {
    // Set before any hit, because damage counts only in some match states and a new hub has not
    // reached one of them.
    match.hub->SetState(MatchState::RoundRunning);
    shooter = MakeCharacter("Shooter", 1);
    projectileObject = engine::GameObject::Create("Bullet");
    projectileObject->transform().SetPositionAndRotation(engine::Vector3(1, 2, 3),
                                                         engine::Quaternion::Euler(-30, 90, 0));
    projectile = projectileObject->AddComponent<FakeProjectile>();
    projectile->settings.PushForce = 4.0f;
    motor = projectileObject->AddComponent<ProjectileMotorController>();
    motor->shooter = engine::Ref<IPlayerCharacter>(shooter.character);
    motor->projectile = projectile;
  }

  // The one motor serves all hits, so its damage is set anew right before each of them.
  void Hit(IHealth& target, float damage) {
    motor->damage = damage;
    target.OnHit(engine::Ref<IDamager>(motor));
  }

  TestMatch<> match;
  Character shooter;
  engine::Ref<engine::GameObject> projectileObject;
  engine::Ref<FakeProjectile> projectile;
  engine::Ref<ProjectileMotorController> motor;
};

TEST_F(HealthTest, HitsTakeHealthAndTheKillingHitCarriesTheShooter) {
  Character victim = MakeCharacter("Victim", 2);
  Journal j;
  j.Watch(*victim.health);
  std::vector<DamageArgs> hitsTold;
  shooter.Profile()->OnHealthHit.Subscribe([&](engine::Ref<IHealth>, DamageArgs r) { hitsTold.push_back(r); });

  Hit(*victim.health, 0.4f);
  EXPECT_FLOAT_EQ(victim.health->GetHealth(), 0.6f);
  // Damage beyond what is left stops at zero: 0.6 - 1.0 gives 0, not -0.4.
  Hit(*victim.health, 1.0f);
  EXPECT_FLOAT_EQ(victim.health->GetHealth(), 0.0f);
  // Dead already: the change events still run, with nothing changed.
  Hit(*victim.health, 1.0f);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"health 1>0.6", "health global 1>0.6", "health 0.6>0", "health global 0.6>0",
                                               "Dead", "health 0>0", "health global 0>0"}));
  // The shooter is told of the hit on the dead victim as well, hence three and not two.
  ASSERT_EQ(hitsTold.size(), 3u);

  // Entries 0 to 3 are the local and global changes of the first two hits, so index 4 is the
  // record that came with "Dead".
  const DamageArgs& kill = j.records[4];
  EXPECT_EQ(kill.ShooterViewID, shooter.Profile()->ViewID);
  EXPECT_EQ(kill.VictimViewID, victim.Profile()->ViewID);
  EXPECT_EQ(kill.VictimHealthComponent, victim.health);
  ASSERT_TRUE(kill.HitPoint && kill.HitForce);
  EXPECT_TRUE(*kill.HitPoint == engine::Vector3(1, 2, 3));
  // Forward flattened and normalised (yaw 90: +x), times the push force.
  EXPECT_TRUE(*kill.HitForce == engine::Vector3(4, 0, 0)) << kill.HitForce->x << " " << kill.HitForce->z;
  EXPECT_EQ(victim.Profile()->HealthState, HealthState::Dead);
}

TEST_F(HealthTest, HitsCountOnlyWhileARoundIsFoughtAndNeverFromTheOwnSide) {
  struct Case {
    MatchState state;
    int victimSide;
    bool counts;
  };
  const Case cases[] = {
      {MatchState::RoundRunning, 2, true},  {MatchState::RoundDraw, 2, true},
      {MatchState::RoundStarted, 2, false}, {MatchState::RoundPaused, 2, false},
      {MatchState::Results, 2, false},      {MatchState::RoundRunning, 1, false},
  };
  for (const Case& k : cases) {
    match.hub->SetState(k.state);
    // A new victim for each case, so that every one starts at full health and a hit that counts
    // leaves 0.5.
    Character victim = MakeCharacter("Victim", k.victimSide);
    Hit(*victim.health, 0.5f);
    EXPECT_FLOAT_EQ(victim.health->GetHealth(), k.counts ? 0.5f : 1.0f) << ToString(k.state) << " " << k.victimSide;
  }
  // Self-damage is the own side too.
  match.hub->SetState(MatchState::RoundRunning);
  Hit(*shooter.health, 0.5f);
  EXPECT_FLOAT_EQ(shooter.health->GetHealth(), 1.0f);
}

TEST_F(HealthTest, ADummyCountsWithoutVictimIdAndAStraightUpShotPushesNothing) {
  engine::Ref<HealthControllerFramework> dummy = MakeDummy("Dummy");
  std::vector<DamageArgs> records;
  dummy->OnHealthChange.Subscribe([&](float, float, DamageArgs r) { records.push_back(r); });
  // Pitched by -90 degrees, forward points straight up and nothing remains once it is flattened.
  // The force has to come out as zero here, not as the result of normalising a vector without
  // length.
  projectileObject->transform().SetPositionAndRotation(engine::Vector3(), engine::Quaternion::Euler(-90, 0, 0));
  Hit(*dummy, 0.25f);
  ASSERT_EQ(records.size(), 1u);
  // A dummy has no player profile to take an id from, so the record keeps -1.
  EXPECT_EQ(records[0].VictimViewID, -1);
  EXPECT_TRUE(*records[0].HitForce == engine::Vector3());
}

TEST_F(HealthTest, WrongDamagersAndMissingShootersAreLoggedAndIgnored) {
  Character victim = MakeCharacter("Victim", 2);
  engine::Ref<Rock> rock = engine::GameObject::Create("Rock")->AddComponent<Rock>();
  engine::testing::LogCapture logs;
  // The rock is an IDamager too, so the call itself is valid; the component has to reject it by
  // what kind of damager it is.
  victim.health->OnHit(engine::Ref<IDamager>(rock));
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "No projectile!?"));

  // The motor keeps its reference to the shooter, which now points to a destroyed object and must
  // read as missing.
  engine::DestroyImmediate(shooter.object);
  Hit(*victim.health, 0.5f);
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "Projectile has no shooter!?"));
  EXPECT_EQ(logs.Count(engine::LogLevel::Error), 2);
  EXPECT_FLOAT_EQ(victim.health->GetHealth(), 1.0f);
}

TEST_F(HealthTest, SetHealthClampsAndCrossingZeroChangesTheState) {
  engine::Ref<HealthControllerFramework> h = MakeDummy("Dummy");
  Journal j;
  j.Watch(*h);
  // Clamped to the maximum of 1, so nothing changes, yet the events still run and the journal
  // starts with "health 1>1".
  h->SetHealth(5.0f, DamageArgs());
  EXPECT_FLOAT_EQ(h->GetHealth(), 1.0f);
  h->SetMaxHealth(0.5f);  // the health is not clamped again
  EXPECT_FLOAT_EQ(h->GetHealth(), 1.0f);
  h->RemoveHealth(DamageArgs(), 3.0f);
  EXPECT_TRUE(h->IsDead());
  // The maximum is now 0.5, so adding 1 to 0 ends at 0.5. Leaving zero is also what brings the
  // "Alive" after the health events.
  h->AddHealth(DamageArgs(), 1.0f);
  EXPECT_FALSE(h->IsDead());
  EXPECT_EQ(j.lines, (std::vector<std::string>{"health 1>1", "health global 1>1", "max 1>0.5", "health 1>0",
                                               "health global 1>0", "Dead", "health 0>0.5", "health global 0>0.5",
                                               "Alive"}));
  // Entry 2 is the change of the maximum; SetMaxHealth was given no damage record, so the shooter
  // id is -1.
  EXPECT_EQ(j.records[2].ShooterViewID, -1);

  // The two switches lift the upper and the lower bound, so 5 and -2 are now stored as given.
  h->_clampHealthLimit = false;
  h->_clampHealthToZero = false;
  h->SetHealth(5.0f, DamageArgs());
  EXPECT_FLOAT_EQ(h->GetHealth(), 5.0f);
  h->SetHealth(-2.0f, DamageArgs());
  EXPECT_FLOAT_EQ(h->GetHealth(), -2.0f);
}

TEST_F(HealthTest, DeathEffectSpawnsAtTheOwnerAsChildOrLoose) {
  engine::Templates::Register("Puff", [](engine::GameObject&) {});
  for (bool attach : {true, false}) {
    engine::Ref<HealthControllerFramework> h = MakeDummy("Dummy");
    h->transform().SetPositionAndRotation(engine::Vector3(5, 0, 1), engine::Quaternion::identity());
    engine::Ref<HealthDeathEffect> effect = h->gameObject().AddComponent<HealthDeathEffect>();
    effect->Effect = engine::Templates::Get("Puff");
    effect->AttachEffectToSpawnPosition = attach;
    h->SetHealth(0.0f, DamageArgs());
    engine::Transform& self = h->transform();
    // An attached effect becomes a child of the dead object, a loose one does not, so the child
    // count tells the two apart.
    EXPECT_EQ(self.childCount(), attach ? 1 : 0);
    // Reviving first makes the next zero a fresh death. The disabled effect must ignore it, so the
    // count stays where the first death left it.
    effect->SetEnabled(false);
    h->SetHealth(1.0f, DamageArgs());
    h->SetHealth(0.0f, DamageArgs());
    EXPECT_EQ(self.childCount(), attach ? 1 : 0);
  }
}

}  // namespace
}  // namespace match_test
