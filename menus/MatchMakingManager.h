#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "modes/PlayerMatchmakingEntry.h"
#include "modes/TeamsRoomWithAIHandler.h"

namespace engine {
class Text;
}

// The matchmaking panel's start and finding states, with the time spent searching.
class MatchMakingManager : public engine::Behaviour {
  ENGINE_TYPE(MatchMakingManager, "MatchMakingManager", engine::Behaviour)

 public:
  MatchMakingManager() = default;
  MatchMakingManager(const MatchMakingManager&) = default;

  engine::Ref<engine::GameObject> StartPanel;
  engine::Ref<engine::GameObject> FindingMatchPanel;
  engine::Ref<engine::Text> TimerText;
  engine::NonSerialized<float> m_StartTime{0.0f};
  engine::NonSerialized<bool> IsFindingMatch{false};

  void StartButtonPressed();
  void Update() override;
};

// The realtime client's state, as a line.
class MatchMakinglogUI : public engine::Behaviour {
  ENGINE_TYPE(MatchMakinglogUI, "MatchMakinglogUI", engine::Behaviour)

 public:
  MatchMakinglogUI() = default;
  MatchMakinglogUI(const MatchMakinglogUI&) = default;

  engine::NonSerialized<engine::Ref<engine::Text>> MatchMakingLogText;
  void Start() override;
  void Update() override;
};

// The countdown to the end of matchmaking, from the room's published end time.
class MatchMakingTimeUI : public engine::Behaviour {
  ENGINE_TYPE(MatchMakingTimeUI, "MatchMakingTimeUI", engine::Behaviour)

 public:
  MatchMakingTimeUI() = default;
  MatchMakingTimeUI(const MatchMakingTimeUI&) = default;

  engine::NonSerialized<engine::Ref<engine::Text>> TimerText;
  engine::NonSerialized<float> m_StartTime{0.0f};
  engine::NonSerialized<bool> startCounting{false};

  void HandleMatchMakingTiemr(float time);
  void StartButtonPressed(float time) { HandleMatchMakingTiemr(time); }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
};

// The countdown of the start phase, in seconds only.
class MatchMakingBeginningTimeUI : public engine::Behaviour {
  ENGINE_TYPE(MatchMakingBeginningTimeUI, "MatchMakingBeginningTimeUI", engine::Behaviour)

 public:
  MatchMakingBeginningTimeUI() = default;
  MatchMakingBeginningTimeUI(const MatchMakingBeginningTimeUI&) = default;

  engine::NonSerialized<engine::Ref<engine::Text>> TimerText;
  engine::NonSerialized<float> m_StartTime{0.0f};
  engine::NonSerialized<bool> startCounting{false};

  void HandleMatchMakingBeggnning(float time);
  void StartButtonPressed(float time) { HandleMatchMakingBeggnning(time); }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
};

// A listed name: the roster seat and the text that shows it.
class PlayerMatchmakingEntryUI : public PlayerMatchmakingEntry {
 public:
  PlayerMatchmakingEntryUI() = default;
  PlayerMatchmakingEntryUI(const PlayerMatchmakingEntry& entry, engine::Ref<engine::Text> text)
      : PlayerMatchmakingEntry(entry.ActorNumber, entry.Nickname, entry.Team), TextComponent(std::move(text)) {}

  engine::Ref<engine::Text> TextComponent;
};

// The two team lists of the room: every seat of the roster, human or bot, under its team's container, in roster
// order.
class PlayerInRoomLogUI : public engine::Behaviour {
  ENGINE_TYPE(PlayerInRoomLogUI, "PlayerInRoomLogUI", engine::Behaviour)

 public:
  static constexpr float kRefreshSeconds = 1.0f;

  PlayerInRoomLogUI() = default;
  PlayerInRoomLogUI(const PlayerInRoomLogUI&) = default;

  engine::Ref<engine::GameObject> ATeamParnt;
  engine::Ref<engine::GameObject> BTeamParnt;
  engine::Ref<engine::Text> playerTextOrigenal;
  engine::NonSerialized<std::vector<PlayerMatchmakingEntryUI>> Entries;
  engine::NonSerialized<engine::RoutineHandle> m_RefreshList;

  void OnEnable() override;
  void OnDisable() override;
  virtual void AddPlayer(const PlayerMatchmakingEntry& player);
  virtual void PlayerDataChanged(const PlayerMatchmakingEntry& player);
  virtual void RemovePlayer(const PlayerMatchmakingEntry& player);
  virtual void InitParnt();
  virtual void HandlePlayerNamesInTeams();

  // The room's seats, humans and bots, as the roster has them now, in roster order.
  static std::vector<PlayerMatchmakingEntry> Roster();

 private:
  void HandleJoined(TeamsRoomWithAIHandler::EntryPtr seat);
  void HandleChanged(TeamsRoomWithAIHandler::EntryPtr seat);
  void HandleLeft(TeamsRoomWithAIHandler::EntryPtr seat);
  engine::Routine RefreshList();
};
