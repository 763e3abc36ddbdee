/*
 * Checks when a character's weapons are refilled: for everyone at RoundStarted, and for one
 * character alone when it respawns. Each check first drains the ammunition, then triggers the hub
 * state or the respawn event and compares the weapon slots with their configured ammunition. The
 * utility is looked at separately and only if the character has one.
 */
#include <gtest/gtest.h>

#include "combat/match/MatchManager.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "combat/weapons/WeaponController.h"
#include "combat/weapons/WeaponStatesFactory.h"
#include "modes/ReloadAllPlayerWeaponsOnPreMatchStart.h"
#include "tests/content/ArenaMatchFixture.h"

namespace modes_test {
namespace {

using engine::Vector3;

class WeaponRefillTest : public content_test::ArenaMatchFixture {
 protected:
  static engine::Ref<WeaponController> Slot(const engine::Ref<PlayerController>& p, std::size_t i) {
    return p->GetComponent<PlayerInventoryController>()->Slots().at(i).As<WeaponController>();
  }
  static engine::Ref<WeaponController> Utility(const engine::Ref<PlayerController>& p) {
    return (*p->GetComponent<PlayerInventoryController>()->utility).As<WeaponController>();
  }
  // The utility gets 5, more than the single use it should end with, so the test can tell setting
  // it to 1 from adding to it or leaving it alone.
  static void Drain(const engine::Ref<PlayerController>& p) {
    for (std::size_t i = 0; i < 2; ++i) Slot(p, i)->CurrentAmmo(0);
    if (Utility(p)) Utility(p)->CurrentAmmo(5);
  }
  // Looks at the first two weapon slots only; the utility has its own check, as its refill is one
  // use.
  static bool Full(const engine::Ref<PlayerController>& p) {
    for (std::size_t i = 0; i < 2; ++i) {
      if (Slot(p, i)->CurrentAmmo() != Slot(p, i)->SharedSettings->Ammo) return false;
    }
    return true;
  }
};

TEST_F(WeaponRefillTest, ARoundStartAndTheCharactersOwnComebackRefillItsWeaponsAndOneUtilityUse) {
  engine::Ref<PlayerController> me = Spawn(1, {-4, 0, -8}, Vector3::forward());
  engine::Ref<PlayerController> other = Spawn(2, {4, 0, 8}, Vector3::back());
  Seconds(0.2f);
  ASSERT_TRUE(me->GetComponent<ReloadAllPlayerWeaponsOnPreMatchStart>());
  // Drain and Full read slots 0 and 1 through at(), which throws if there are fewer.
  ASSERT_GE(me->GetComponent<PlayerInventoryController>()->Slots().size(), 2u);
  ASSERT_TRUE(Slot(me, 0) && Slot(me, 1));

  Drain(me);
  Drain(other);
  hub->SetState(MatchState::RoundStarted);
  EXPECT_TRUE(Full(me));
  EXPECT_TRUE(Full(other));
  if (Utility(me)) {
    EXPECT_EQ(Utility(me)->CurrentAmmo(), 1);
    // Besides its ammunition, the utility is expected back in its inactive state.
    EXPECT_EQ(Utility(me)->CurrentState(), WeaponStatePtr(Utility(me)->States().InActive()));
  }

  // Another character's comeback leaves this one as it is.
  Drain(me);
  MatchManager::OnPlayerRespawned->Invoke(other->PlayerSharedData());
  // Still at 0 from the drain above, since the respawn event names the other character.
  EXPECT_FALSE(Full(me));
  EXPECT_TRUE(Full(other));
  MatchManager::OnPlayerRespawned->Invoke(me->PlayerSharedData());
  EXPECT_TRUE(Full(me));
  if (Utility(me)) {
    EXPECT_EQ(Utility(me)->CurrentAmmo(), 1);
  }
}

}  // namespace
}  // namespace modes_test
