#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/PerContext.h"
#include "modes/PlayerMatchmakingEntry.h"
#include "modes/RoomPropertiesBase.h"
#include "services/realtime/Value.h"

// A bot's seat in the room roster. BrainIndex points into the bot profile list; -1 when no profile was picked.
class AIPlayerData : public PlayerMatchmakingEntry {
 public:
  AIPlayerData() = default;
  AIPlayerData(std::string nickname, int actorNumber, int brainIndex, std::uint8_t team)
      : PlayerMatchmakingEntry(actorNumber, std::move(nickname), team), BrainIndex(brainIndex) {}

  int BrainIndex = -1;

  // Republishes the roster with the new team; the same team does nothing.
  void SwitchTeam(std::uint8_t team) override;
};

// The room's bot roster, kept in the room property "bots" that only the master writes. Every client turns the
// updates into added, changed and removed events. The lists hold their own copies: an entry handed out by an event
// (and perhaps changed in place by its holder) never changes what the next update is compared with.
class AIPlayersDataManager {
 public:
  static constexpr const char* kBotsKey = "bots";

  using BotPtr = std::shared_ptr<AIPlayerData>;

  inline static engine::PerContext<engine::Event<BotPtr>> OnAIPlayerAdded{
      engine::Event<BotPtr>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<BotPtr>> OnAIPlayerChanged{
      engine::Event<BotPtr>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<BotPtr>> OnAIPlayerRemoved{
      engine::Event<BotPtr>(engine::startsWithEmptyHandler)};

  static void Initialize();
  static void OnRoomPropertiesChanged(const services::realtime::Properties& changed);

  static void AddPlayer(const std::string& nickname, int actorNumber, std::uint8_t team, int brainIndex);
  static void AddPlayers(const std::vector<AIPlayerData>& bots);
  static void RemovePlayer(int actorNumber);
  static void UpdatePlayer(const AIPlayerData& bot);
  static void SetAllPlayers(const std::vector<AIPlayerData>& bots);
  static void PublishProperties();

  // Read from the room's current "bots", fresh objects every call.
  static std::vector<BotPtr> GetAllPlayers();
  static BotPtr GetPlayer(int actorNumber);
  // Empties both lists; nothing is published or raised.
  static void RemoveAllPlayers();

  static const std::vector<AIPlayerData>& CachedPlayers() { return *m_CachedPlayers; }
  static const std::vector<AIPlayerData>& SerializedPlayers() { return *m_SerializedPlayers; }

  // The wire form of one roster and back; elements that are not object[4] are skipped.
  static services::realtime::Value Serialize(const std::vector<AIPlayerData>& bots);
  static std::vector<AIPlayerData> Deserialize(const services::realtime::Value& value);

 private:
  inline static engine::PerContext<std::shared_ptr<RoomPropertiesBase>> m_Props;
  inline static engine::PerContext<int> m_PropsToken;
  inline static engine::PerContext<std::vector<AIPlayerData>> m_CachedPlayers;
  inline static engine::PerContext<std::vector<AIPlayerData>> m_SerializedPlayers;
};
