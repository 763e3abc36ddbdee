#pragma once

// Clients in the room that fills its empty seats with bots, and what a test reads of their rosters and of the
// characters the arena's online spawning makes.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/player/PlayerController.h"
#include "content/characters/CharacterTemplates.h"
#include "content/items/ItemIds.h"
#include "engine/core/FindObjects.h"
#include "engine/core/Templates.h"
#include "modes/TeamsRoomWithAIHandler.h"
#include "modes/bots/AIInputController.h"
#include "modes/bots/AIPlayersDataManager.h"
#include "modes/online/PhotonInstantiateManager.h"
#include "services/realtime/NetworkView.h"
#include "tests/combat/match/TestMatchController.h"
#include "tests/modes/RoomsRig.h"

namespace modes_test {

// Registers every network character with the match hub as it is created, as the online match set-up does: a bot
// (one with instantiation data) under its roster name and team, a human under its owner's; controllable where this
// client drives it.
class TestProfileRegistrar : public engine::Behaviour, public services::realtime::IInstantiationCallback {
  ENGINE_TYPE(TestProfileRegistrar, "Tests.TestProfileRegistrar", engine::Behaviour)

 public:
  TestProfileRegistrar() = default;
  TestProfileRegistrar(const TestProfileRegistrar&) = default;

  void OnPhotonInstantiate(const services::realtime::MessageInfo& info) override {
    engine::Ref<MatchManager> hub = MatchManager::Instance();
    engine::Ref<services::realtime::NetworkView> view = GetComponent<services::realtime::NetworkView>();
    engine::Ref<PlayerTeamController> controller = GetComponent<PlayerTeamController>();
    if (!hub || !view || !controller) return;
    auto profile = std::make_shared<PlayerTeamProfile>(controller, view->ViewID());
    const services::realtime::ValueArray& data = view->InstantiationData();
    if (data.size() == 2) {
      profile->IsBot(true);
      if (AIPlayersDataManager::BotPtr bot = AIPlayersDataManager::GetPlayer(data[1].ToInt())) {
        profile->Name(bot->Nickname);
        profile->TeamToken(TeamToken(bot->Team));
      }
    } else if (info.Sender) {
      profile->Name(info.Sender->NickName());
      profile->TeamToken(TeamToken(info.Sender->GetTeamCode()));
    }
    profile->IsControllable(view->IsOwnedLocally());
    controller->Player->PlayerSharedData(profile);
    hub->AddPlayer(profile);
  }
};

// One network character as one client sees it.
struct SeenCharacter {
  std::string path;
  int owner = 0;
  int spawnIndex = -1;
  int botActor = 0;
  std::string name;
  int team = 0;
  engine::Vector3 position;

  friend bool operator==(const SeenCharacter& a, const SeenCharacter& b) {
    return a.path == b.path && a.spawnIndex == b.spawnIndex && a.botActor == b.botActor && a.name == b.name &&
           a.team == b.team;
  }
};

class BotRoomRig : public RoomsRig {
 protected:
  BotRoomRig() { withBots = true; }

  // The room roster as the client lists it: "actor name team" per entry.
  std::vector<std::string> Entries(int id) {
    return In(id, [] {
      std::vector<std::string> out;
      for (const auto& e : *TeamsRoomWithAIHandler::Entries) {
        out.push_back(std::to_string(e->ActorNumber) + " " + e->Nickname + " " + std::to_string(e->Team));
      }
      return out;
    });
  }
  std::vector<int> EntryTeams(int id) {
    return In(id, [] {
      std::vector<int> out;
      for (const auto& e : *TeamsRoomWithAIHandler::Entries) out.push_back(e->Team);
      return out;
    });
  }
  std::vector<AIPlayersDataManager::BotPtr> Roster(int id) {
    return In(id, [] { return AIPlayersDataManager::GetAllPlayers(); });
  }
  // A line of the client's log, word for word.
  bool Logged(int id, const std::string& text) {
    for (const engine::LogLine& line : rig.Logs(id).Lines()) {
      if (line.text == text) return true;
    }
    return false;
  }
  engine::Ref<TeamsRoomWithAIHandler> Handler(int id) {
    return In(id, [] { return engine::FindObjectOfType<TeamsRoomWithAIHandler>(); });
  }

  // The client's characters carry the built-in weapons and utility (the room only asks for some weapon id).
  void EquipBuiltInItems(int id) {
    In(id, [] {
      SaveData& save = SaveDataManager::SaveData();
      save.SetItem1ID(InventoryItemID(std::string(ItemIds::AssaultRifle)));
      save.SetItem2ID(InventoryItemID(std::string(ItemIds::Shotgun)));
      save.SetUtilityID(InventoryItemID(std::string(ItemIds::Grenade)));
    });
  }

  // Every client's network characters get registered with its hub, as the match set-up would.
  void RegisterCharactersWithTheHub(int id) {
    In(id, [] {
      for (std::string_view name : {CharacterTemplates::NetworkPlayer, CharacterTemplates::NetworkBot}) {
        engine::Templates::Get(name)->AddComponent<TestProfileRegistrar>();
      }
    });
  }
  // The loaded map's hub, running a round under a test controller.
  void StartHub(int id) {
    In(id, [] {
      engine::Ref<MatchManager> hub = engine::FindObjectOfType<MatchManager>(true);
      ASSERT_TRUE(static_cast<bool>(hub));
      DriveSceneHub(*hub, [](TestMatchController&) {});
      hub->SetState(MatchState::RoundRunning);
    });
  }
  void Spawn(int id) {
    In(id, [] {
      engine::Ref<PhotonInstantiateManager> manager = engine::FindObjectOfType<PhotonInstantiateManager>();
      ASSERT_TRUE(static_cast<bool>(manager));
      manager->Initialize();
    });
  }

  // View id -> what the client sees of it.
  std::map<int, SeenCharacter> Characters(int id) {
    return In(id, [] {
      std::map<int, SeenCharacter> out;
      for (const auto& view : engine::FindObjectsOfType<services::realtime::NetworkView>()) {
        SeenCharacter c;
        c.path = view->PrefabPath();
        c.owner = view->OwnerActorNr();
        c.position = view->transform().position();
        const services::realtime::ValueArray& data = view->InstantiationData();
        if (data.size() == 2) {
          c.spawnIndex = data[0].ToInt();
          c.botActor = data[1].ToInt();
          if (AIPlayersDataManager::BotPtr bot = AIPlayersDataManager::GetPlayer(c.botActor)) {
            c.name = bot->Nickname;
            c.team = bot->Team;
          }
        } else if (services::realtime::PlayerRef owner = view->Owner()) {
          c.name = owner->NickName();
          c.team = owner->GetTeamCode();
        }
        out[view->ViewID()] = c;
      }
      return out;
    });
  }

  // The bots' feeders on the client, by view id.
  std::map<int, engine::Ref<AIInputController>> Bots(int id) {
    return In(id, [] {
      std::map<int, engine::Ref<AIInputController>> out;
      for (const auto& bot : engine::FindObjectsOfType<AIInputController>()) {
        out[bot->GetComponent<services::realtime::NetworkView>()->ViewID()] = bot;
      }
      return out;
    });
  }
};

}  // namespace modes_test
