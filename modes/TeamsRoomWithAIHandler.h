#pragma once

#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/PerContext.h"
#include "modes/PlayerMatchmakingEntry.h"
#include "modes/TeamsRoomHandler.h"
#include "modes/bots/AIPlayersDataManager.h"
#include "services/realtime/Player.h"

// The two-team room that never waits for more humans: at the start phase the master fills every empty seat with a
// bot. Every client keeps the room roster of humans and bots for the matchmaking screen, and the master balances
// the teams over it.
class TeamsRoomWithAIHandler : public TeamsRoomHandler {
  ENGINE_TYPE(TeamsRoomWithAIHandler, "TeamsRoomWithAIHandler", TeamsRoomHandler)

 public:
  using EntryPtr = std::shared_ptr<PlayerMatchmakingEntry>;

  static constexpr int BotsActorOffset = 100000;
  static constexpr int kSeats = 8;

  TeamsRoomWithAIHandler() = default;
  TeamsRoomWithAIHandler(const TeamsRoomWithAIHandler&) = default;

  // Humans in arrival order, then the bots in roster order.
  inline static engine::PerContext<std::vector<EntryPtr>> Entries;
  inline static engine::PerContext<engine::Event<EntryPtr>> OnPlayerJoinedRoomEvent{
      engine::Event<EntryPtr>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<EntryPtr>> OnPlayerDataChangedEvent{
      engine::Event<EntryPtr>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<EntryPtr>> OnPlayerLeftRoomEvent{
      engine::Event<EntryPtr>(engine::startsWithEmptyHandler)};

  void OnEnable() override;
  void OnDisable() override;

  bool IsMatchMakingTimerValidToStart() override { return true; }
  void HandleOnMatchBeginning() override;
  void HandleOnRoomJoin() override;
  void HandlePlayerJoinTheRoom(const services::realtime::PlayerRef& player) override;
  void HandlePlayerLeftTheRoom(const services::realtime::PlayerRef& player) override;
  void HandlePlayerTeamInTheRoom() override;
  void OnLeftRoom() override;

  // One bot per empty seat, appended to the roster and published once.
  void BulkAddAIBots();
  void AddHumanPlayer(const services::realtime::PlayerRef& player);
  void RemoveHumanPlayer(const services::realtime::PlayerRef& player);
  // Entries again from the humans listed and the room's bot roster; every entry is announced as changed.
  void ForceRefreshAIDatas();
  void AddPlayerToEntries(EntryPtr entry);
  void PlayerEntryChanged(EntryPtr entry);
  void RemovePlayerFromEntries(int actorNumber);
  void HumanPlayerChanged(services::realtime::PlayerRef player);

  void AddAIPlayer(AIPlayersDataManager::BotPtr bot) { AddPlayerToEntries(std::move(bot)); }
  void AIPlayerChanged(AIPlayersDataManager::BotPtr bot) { PlayerEntryChanged(std::move(bot)); }
  void RemoveAIPlayer(AIPlayersDataManager::BotPtr bot) { RemovePlayerFromEntries(bot->ActorNumber); }

 private:
  void FillRoster();
  void RemoveExtraBots();
};
