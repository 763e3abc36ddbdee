/*
 * Spawns the characters of an online match, with one handler class for each way of choosing spawn
 * points. PhotonInstantiateManager calls Initialize and then HandleInstantiation on its current
 * handler, and each handler asks that same manager for poses by index. The base and open-room
 * handlers spawn in HandleInstantiation. The team handlers spawn in Initialize, where the one with
 * bots first seats the local player and then, on the master only, fills free seats from the bot
 * roster. The stored manager is the state they share, so the base Initialize must run before any
 * spawning.
 */
#include "modes/online/InstantiationHandlers.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "app/settings/GameBalancingSettings.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/motor/ICharacterMotor.h"
#include "modes/bots/AIPlayersDataManager.h"
#include "modes/online/PhotonInstantiateManager.h"
#include "services/realtime/RealtimeClient.h"
#include "services/realtime/Teams.h"

using services::realtime::PlayerRef;
using services::realtime::RealtimeClient;
using services::realtime::RealtimeTeams;

void InstantiationHandlerBase::Initialize(engine::Ref<PhotonInstantiateManager> manager) {
  m_InstantiationManager = std::move(manager);
}

void InstantiationHandlerBase::HandleInstantiation() {
  engine::Ref<PhotonInstantiateManager> manager = *m_InstantiationManager;
  if (!manager || !manager->OriginalCharacter) return;
  // Uses the character's bare name and the manager's index-free pose, which is the origin without
  // rotation; the indexed handlers go through SpawnLocal and PathOf instead.
  engine::Ref<engine::GameObject> character = RealtimeClient::Instantiate(
      manager->OriginalCharacter->name(), manager->GetPlayerPosition(), manager->GetPlayerRotation());
  AfterLocalSpawn(character);
}

engine::Ref<engine::GameObject> InstantiationHandlerBase::SpawnLocal(const std::string& path, int pointIndex) {
  engine::Ref<PhotonInstantiateManager> manager = *m_InstantiationManager;
  engine::Ref<engine::GameObject> character = RealtimeClient::Instantiate(
      path, manager->GetPlayerPosition(pointIndex), manager->GetPlayerRotation(pointIndex));
  AfterLocalSpawn(character);
  return character;
}

// The frame rate is applied even when the spawn gave no character; only the motor step depends on
// it.
void InstantiationHandlerBase::AfterLocalSpawn(const engine::Ref<engine::GameObject>& character) {
  if (character) {
    if (engine::Ref<engine::ICharacterMotor> motor = character->GetComponent<engine::ICharacterMotor>()) {
      motor->SetInterpolate(false);
    }
  }
  if (engine::Ref<GameBalancingSettings> balancing = GameBalancingSettings::Instance()) {
    engine::Application::SetTargetFrameRate(balancing->TargetFrameRate);
  }
}

void OpenRoomInstantiationHandler::HandleInstantiation() {
  engine::Ref<PhotonInstantiateManager> manager = *m_InstantiationManager;
  if (!manager) return;
  // The actor number serves directly as the point index and wraps in GetTransform: with 8 points,
  // actor 3 stands at point 3 and actor 9 at point 1.
  SpawnLocal(PhotonInstantiateManager::PathOf(manager->OriginalCharacter),
             RealtimeClient::LocalPlayer()->ActorNumber());
}

void TeamRoomInstantiationHandler::Initialize(engine::Ref<PhotonInstantiateManager> manager) {
  // The manager has to be stored first, because SpawnAtTeamSeat reads it right away.
  InstantiationHandlerBase::Initialize(std::move(manager));
  SpawnAtTeamSeat();
}

void TeamRoomInstantiationHandler::SpawnAtTeamSeat() {
  engine::Ref<PhotonInstantiateManager> manager = *m_InstantiationManager;
  if (!manager) return;
  const PlayerRef local = RealtimeClient::LocalPlayer();
  // Without a local player the team is 0 and the search below matches nobody, so the method ends
  // in the error branch.
  const std::uint8_t team = local ? local->GetTeamCode() : 0;
  // Members come by actor number on every client, so no two players pick the same seat.
  const std::vector<PlayerRef> members = RealtimeTeams::GetTeamMembers(team);
  auto it = std::find_if(members.begin(), members.end(),
                         [&](const PlayerRef& p) { return local && p->ActorNumber() == local->ActorNumber(); });
  if (it == members.end()) {
    engine::Log::Error("TeamRoomInstantiationHandler: the local player is in no team; no character spawned");
    return;
  }
  // The position in the member list is the seat, and the team's offset turns it into a point: the
  // third member of team 2 gets seat 2 and point 2 + 4 = 6.
  const int seat = static_cast<int>(it - members.begin());
  SpawnLocal(PhotonInstantiateManager::PathOf(manager->OriginalCharacter),
             seat + PhotonInstantiateManager::GetTeamIndexOffset(team));
}

void TeamRoomWithAIInstantiationHandler::Initialize(engine::Ref<PhotonInstantiateManager> manager) {
  // The local player is spawned before the bots are set up.
  TeamRoomInstantiationHandler::Initialize(std::move(manager));
  SetupBots();
}

void TeamRoomWithAIInstantiationHandler::OnDisable() { OnBotsSpawned->Reset(); }

void TeamRoomWithAIInstantiationHandler::SetupBots() {
  // A single client creates the bots as room objects; if each client did, every seat would get one
  // bot per client.
  if (!RealtimeClient::IsMasterClient()) return;
  engine::Ref<PhotonInstantiateManager> manager = *m_InstantiationManager;
  if (!manager) return;
  const std::string path = PhotonInstantiateManager::PathOf(manager->AICharacter);
  const std::vector<AIPlayersDataManager::BotPtr> roster = AIPlayersDataManager::GetAllPlayers();
  for (const services::realtime::Team& team : RealtimeTeams::GetAvailableTeams()) {
    // Humans hold the seats from 0 upwards, so their number is also the first seat for a bot.
    const int humans = RealtimeTeams::GetTeamMembersCount(team.Code);
    std::vector<AIPlayersDataManager::BotPtr> bots;
    for (const AIPlayersDataManager::BotPtr& bot : roster) {
      if (bot->Team == team.Code) bots.push_back(bot);
    }
    const int offset = PhotonInstantiateManager::GetTeamIndexOffset(team.Code);
    // Each roster bot once: a team short of roster bots keeps its seats empty rather than spawning one bot twice.
    const int seats = std::min(kSeatsPerTeam, humans + static_cast<int>(bots.size()));
    for (int seat = humans; seat < seats; ++seat) {
      const AIPlayersDataManager::BotPtr& bot = bots[static_cast<std::size_t>(seat - humans)];
      const int index = seat + offset;
      // The order of the two values matters: PhotonTeamsController::HandleAISpawned takes the
      // second one, the actor number, to find the bot's roster entry on its client.
      RealtimeClient::InstantiateAsRoomObject(
          path, manager->GetPlayerPosition(index), manager->GetPlayerRotation(index), 0,
          services::realtime::ValueArray{services::realtime::Value(static_cast<std::uint8_t>(index)),
                                         services::realtime::Value(bot->ActorNumber)});
    }
  }
  // Raised also when no team had a seat to fill, so listeners on the master need not wait for a
  // bot that will not come.
  OnBotsSpawned->Invoke();
}

// The index counts from 0 and the name from 1: index 2 gives "Bot 3 " and the team's name, or
// nothing after the space when the team code is unknown.
std::string TeamRoomWithAIInstantiationHandler::GetAINickname(int index, std::uint8_t team) {
  const std::optional<services::realtime::Team> found = RealtimeTeams::TryGetTeamByCode(team);
  return "Bot " + std::to_string(index + 1) + " " + (found ? found->Name : std::string());
}
