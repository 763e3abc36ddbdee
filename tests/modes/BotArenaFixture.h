/*
 * Shared ground for bot tests in the arena: it spawns bots and plain characters, puts them on a
 * side and gives access to a bot's processors. Spawning runs in a set order: the object is made at
 * its position, then given its layer and team and registered with the hub, and a bot gets its
 * weapons last.
 */
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/GameSharedSettings.h"
#include "combat/match/MatchManager.h"
#include "combat/player/PlayerController.h"
#include "content/characters/CharacterTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Templates.h"
#include "modes/bots/AIAimingProcessor.h"
#include "modes/bots/AIInputController.h"
#include "modes/bots/AIMovementProcessor.h"
#include "modes/bots/AIProfile.h"
#include "tests/content/ArenaMatchFixture.h"

namespace modes_test {

// Side 1 is the local side: its bots look for characters on "Enemy", where side 2 stands. Every character is
// registered with the hub, as the match modes register them.
class BotArenaFixture : public content_test::ArenaMatchFixture {
 protected:
  BotArenaFixture() { hub->SetMyTeamToken(TeamToken(1)); }

  using Vector3 = engine::Vector3;

  // The bot is an ally unless a team is given. Its profile is set after placement, and a test may
  // change fields of bot->Profile afterwards.
  engine::Ref<AIInputController> Bot(const std::string& name, const Vector3& at, int team = 1) {
    engine::Ref<engine::GameObject> go =
        engine::Instantiate(engine::Templates::Get(CharacterTemplates::NetworkBot), at, engine::Quaternion::identity());
    go->SetName(name);
    Place(*go, team);
    engine::Ref<AIInputController> bot = go->GetComponent<AIInputController>();
    // A network bot is armed only from its profile: the default tuning keeps, the weapons are a built-in profile's.
    AIProfile armed = bot->Profile;
    // Without the asset the two weapon ids stay as the template has them.
    if (engine::Ref<AIProfileDefaultScriptable> profiles = AIProfileDefaultScriptable::Instance()) {
      armed.weapon1_ID = profiles->GetProfile(0).weapon1_ID;
      armed.weapon2_ID = profiles->GetProfile(0).weapon2_ID;
    }
    bot->SetAIProfile(armed);
    return bot;
  }
  // A plain character without a bot's input; it stands on side 2 unless told otherwise.
  engine::Ref<PlayerController> Enemy(const std::string& name, const Vector3& at, int team = 2) {
    engine::Ref<PlayerController> p = Spawn(team, at, Vector3::forward());
    p->gameObject().SetName(name);
    Place(p->gameObject(), team);
    return p;
  }
  void Place(engine::GameObject& go, int team) {
    engine::Ref<GameSharedSettings> shared = GameSharedSettings::Instance();
    const int mask = team == 1 ? shared->AllyLayer : shared->EnemyLayer;
    // The settings hold a bit mask, while an object takes a layer index. The number of trailing
    // zeros converts one to the other: a mask of 256 gives layer 8. This holds only for a mask
    // with a single bit set.
    go.SetLayer(std::countr_zero(static_cast<std::uint32_t>(mask)));
    engine::Ref<PlayerController> p = go.GetComponent<PlayerController>();
    p->PlayerSharedData()->TeamToken(TeamToken(team));
    // Registered after the team is set, so the hub never sees the character without its side.
    hub->AddPlayer(p->PlayerSharedData());
  }
  // Moves through the motor, which holds the character's position, and keeps the way it faces.
  static void Move(const engine::Ref<PlayerController>& p, const Vector3& to) {
    p->Motor->SetPositionAndRotation(to, p->transform().rotation());
  }
  // Names keep the order of the list, so a test can compare order and content together.
  static std::vector<std::string> Names(const std::vector<engine::Ref<PlayerController>>& list) {
    std::vector<std::string> out;
    for (const engine::Ref<PlayerController>& p : list) out.push_back(p->gameObject().name());
    return out;
  }
  // Gives null if the bot has no aiming processor or one of another type, so a test should assert
  // it before use.
  static std::shared_ptr<AIAimingProcessor> Aiming(const engine::Ref<AIInputController>& bot) {
    return std::dynamic_pointer_cast<AIAimingProcessor>(bot->Aiming());
  }
  static std::shared_ptr<AIMovementProcessor> Movement(const engine::Ref<AIInputController>& bot) {
    return std::dynamic_pointer_cast<AIMovementProcessor>(bot->Movement());
  }
};

}  // namespace modes_test
