/*
 * Plays many seeded bot fights and checks that the bots really fight. Listeners on the target
 * lists note who locked a target, and the ammunition of the active weapon tells who fired. Both
 * are gathered by seat over the rounds of a game, since the bots themselves are replaced between
 * rounds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "combat/weapons/PlayerInventoryController.h"
#include "combat/weapons/WeaponController.h"
#include "modes/bots/PlayerNearbyTargetsList.h"
#include "tests/modes/BotMatchRig.h"

namespace modes_test {
namespace {

// Remembers that a target was ever taken; losing it again does not clear the flag.
struct Locks : IPlayersNearbyListener {
  bool locked = false;
  void OnTargetChanged(engine::Ref<PlayerController>) override { locked = true; }
  void OnTargetRemoved(engine::Ref<PlayerController>) override {}
};

// Eight bots, four a side, in ten seeded games of three rounds (the bots made anew for each): every seat's bot
// locks a target and fires in its game, and the rounds end with a side wiped out before the time runs out.
TEST(BotMatch, EveryBotLocksAndFiresAndMostRoundsEndByElimination) {
  constexpr int kRuns = 10;
  constexpr int kRoundsPerRun = 3;
  constexpr float kRoundSeconds = 90.0f;
  int eliminations = 0;
  for (std::uint32_t seed = 1; seed <= kRuns; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    bot_support::BotMatch match(seed);
    // Kept outside the round loop: a seat has to lock and fire once in its game, not in each
    // round.
    std::vector<bool> locked(8, false);
    std::vector<bool> fired(8, false);
    for (int round = 0; round < kRoundsPerRun; ++round) {
      if (round > 0) match.Restart();
      // A copy taken after the restart, so it holds the bots of this round.
      const std::vector<engine::Ref<PlayerController>> bots = match.Bots();
      // Sized once and never grown, because the target lists keep pointers to its elements.
      std::vector<Locks> locks(bots.size());
      for (std::size_t i = 0; i < bots.size(); ++i) PlayerNearbyTargetsList::AddListener(*bots[i], &locks[i]);
      // About 5400 frames, the most a round may take.
      const int frames = static_cast<int>(kRoundSeconds / bot_support::kFrame);
      bool wiped = false;
      for (int f = 0; f < frames && !wiped; ++f) {
        match.Frame();
        for (std::size_t i = 0; i < bots.size(); ++i) {
          if (!bots[i]) continue;
          engine::Ref<WeaponController> weapon =
              bots[i]->GetComponent<PlayerInventoryController>()->GetActiveItem().As<WeaponController>();
          // A clip below its full size shows that a shot was fired. It is checked after each
          // frame, since a reload could fill the clip again.
          if (weapon && weapon->SharedSettings && weapon->CurrentAmmo() < weapon->SharedSettings->Ammo) {
            fired[i] = true;
          }
        }
        wiped = !match.BothSidesStand();
      }
      if (wiped) ++eliminations;
      for (std::size_t i = 0; i < bots.size(); ++i) {
        if (locks[i].locked) locked[i] = true;
        // The listeners live only for this round, so surviving bots must let go of them before the
        // vector is destroyed.
        if (bots[i]) PlayerNearbyTargetsList::RemoveListener(*bots[i], &locks[i]);
      }
    }
    for (std::size_t i = 0; i < locked.size(); ++i) {
      EXPECT_TRUE(locked[i]) << "seat " << i;
      EXPECT_TRUE(fired[i]) << "seat " << i;
    }
  }
  const int rounds = kRuns * kRoundsPerRun;
  std::cout << "rounds ended by elimination: " << eliminations << " of " << rounds << "\n";
  RecordProperty("eliminations", eliminations);
  // Of the 30 rounds at least 15 must end by elimination; doubling the count avoids a division.
  EXPECT_GE(eliminations * 2, rounds);
}

}  // namespace
}  // namespace modes_test
