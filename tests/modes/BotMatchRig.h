/*
 * Runs a whole bot fight without a player. The constructor builds the arena scene, finds the hub
 * in it, spawns eight bots and walks the match states up to a running round; after that the caller
 * advances the game frame by frame and asks whether both sides still stand. A restart swaps the
 * bots for new ones in the same scene and leaves the match state as it is. The seed goes into the
 * options of the context, so it has to be known before anything else is made.
 */
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "app/settings/GameSharedSettings.h"
#include "combat/match/HealthControllerFramework.h"
#include "combat/match/MatchManager.h"
#include "combat/player/PlayerController.h"
#include "content/arena/ArenaScene.h"
#include "content/characters/CharacterTemplates.h"
#include "engine/core/Destroy.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "modes/bots/AIInputController.h"
#include "modes/bots/AIProfile.h"
#include "tests/combat/match/TestMatchController.h"
#include "tests/content/OfflineNetwork.h"
#include "tests/support/CurrentContext.h"

namespace bot_support {

// One step of the game is a sixtieth of a second.
inline constexpr float kFrame = 1.0f / 60.0f;

// Eight bots from the network bot template, four a side on the arena's spawn rows, fighting a round of the test
// match controller in one seeded game copy; side 1 is the local side.
class BotMatch {
 public:
  explicit BotMatch(std::uint32_t seed = 1) : running_(Options(seed)) {
    UseOfflineNetwork();
    content::arena::BuildArenaScene(engine::SceneManager::GetActiveScene());
    hub_ = engine::FindObjectOfType<MatchManager>(true);
    // The test controller is told to let enemy bullets hurt the local side; otherwise side 1 might
    // not take the damage a fair fight needs.
    DriveSceneHub(*hub_, [](TestMatchController& c) { c.EnemyBulletsHitLocalSide = true; });
    hub_->SetMyTeamToken(TeamToken(1));
    hub_->SetState(MatchState::PreRoundStart);
    SpawnBots();
    // Two frames let the new bots start up before the round begins.
    running_.Step(2, kFrame);
    hub_->SetState(MatchState::RoundStarted);
    hub_->SetState(MatchState::RoundRunning);
  }

  void Frame() { running_.Step(1, kFrame); }

  // Turns false as soon as either side has no living bot, which is how a caller recognises a
  // wiped-out side.
  bool BothSidesStand() const { return Standing(1) > 0 && Standing(2) > 0; }

  void Restart() {
    // A reference can be empty when its bot is already gone, so each is tested before use.
    for (const engine::Ref<PlayerController>& bot : bots_) {
      if (bot) engine::Destroy(bot->gameObject());
    }
    bots_.clear();
    hub_->ClearPlayersList();
    // Destroy takes effect at the end of a frame, so one is run here before new bots take the same
    // places. The hub's list was emptied before that, so it holds no old entries.
    running_.Step(1, kFrame);
    SpawnBots();
    running_.Step(1, kFrame);
    ++rounds_;
  }

  int Rounds() const { return rounds_; }
  const std::vector<engine::Ref<PlayerController>>& Bots() const { return bots_; }
  engine::Context& Context() { return running_.context; }

 private:
  // Counts living bots of one team; a destroyed bot leaves an empty reference and is skipped.
  int Standing(int team) const {
    int n = 0;
    for (const engine::Ref<PlayerController>& bot : bots_) {
      if (bot && bot->PlayerSharedData()->TeamToken() == TeamToken(team) &&
          !bot->GetComponent<HealthControllerFramework>()->IsDead()) {
        ++n;
      }
    }
    return n;
  }

  void SpawnBots() {
    engine::Ref<GameSharedSettings> shared = GameSharedSettings::Instance();
    engine::Ref<AIProfileDefaultScriptable> profiles = AIProfileDefaultScriptable::Instance();
    // At least 1, so that the remainder taken below never divides by zero when the list is empty.
    const int kProfiles = profiles ? std::max<int>(1, static_cast<int>(profiles->ProfilesContainer.Profiles.size())) : 1;
    for (int team = 1; team <= 2; ++team) {
      const float side = team == 1 ? -1.0f : 1.0f;
      const int mask = team == 1 ? shared->AllyLayer : shared->EnemyLayer;
      for (int i = 0; i < 4; ++i) {
        // The sides mirror each other through the centre: team 1 stands at z -10 with x at -10,
        // -6, -2 and 2, team 2 at z 10 with x at 10, 6, 2 and -2. Each faces the other's row.
        const engine::Vector3 at(side * (10.0f - 4.0f * static_cast<float>(i)), 0.0f, side * 10.0f);
        engine::Ref<engine::GameObject> go =
            engine::Instantiate(engine::Templates::Get(CharacterTemplates::NetworkBot), at,
                                engine::Quaternion::Euler(0.0f, team == 1 ? 0.0f : 180.0f, 0.0f));
        // Turns the single-bit mask of the settings into a layer index, which SetLayer expects.
        go->SetLayer(std::countr_zero(static_cast<std::uint32_t>(mask)));
        engine::Ref<PlayerController> bot = go->GetComponent<PlayerController>();
        bot->PlayerSharedData()->TeamToken(TeamToken(team));
        bot->PlayerSharedData()->IsBot(true);
        hub_->AddPlayer(bot->PlayerSharedData());
        // The online controller hands every bot its profile; the network bot's loadout comes only from it.
        if (profiles) go->GetComponent<AIInputController>()->SetAIProfile(profiles->GetProfile(i % kProfiles));
        // The order gives each bot its seat: 0 to 3 are team 1, 4 to 7 team 2, the same after each
        // restart.
        bots_.push_back(bot);
      }
    }
  }

  // Static, because it runs while running_ is being initialised, before the other members exist.
  static engine::ContextOptions Options(std::uint32_t seed) {
    engine::ContextOptions o = test_support::WithGameContent();
    o.seed = seed;
    return o;
  }

  // Declared first, so it is made before the references below and destroyed after them.
  test_support::CurrentContext running_;
  engine::Ref<MatchManager> hub_;
  std::vector<engine::Ref<PlayerController>> bots_;
  // Starts at 1 because the constructor already sets up the first round.
  int rounds_ = 1;
};

}  // namespace bot_support
