#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "modes/PlayerPropertiesBase.h"
#include "services/realtime/Player.h"

// One seat of the room roster, human or bot. Identity is the actor number alone.
class PlayerMatchmakingEntry {
 public:
  PlayerMatchmakingEntry() = default;
  PlayerMatchmakingEntry(int actorNumber, std::string nickname, std::uint8_t team)
      : ActorNumber(actorNumber), Nickname(std::move(nickname)), Team(team) {}
  virtual ~PlayerMatchmakingEntry() = default;

  int ActorNumber = 0;
  std::string Nickname;
  std::uint8_t Team = 0;

  virtual void SwitchTeam(std::uint8_t team) { Team = team; }

  friend bool operator==(const PlayerMatchmakingEntry& a, const PlayerMatchmakingEntry& b) {
    return a.ActorNumber == b.ActorNumber;
  }
};

template<>
struct std::hash<PlayerMatchmakingEntry> {
  std::size_t operator()(const PlayerMatchmakingEntry& entry) const noexcept {
    return std::hash<int>()(entry.ActorNumber);
  }
};

// A human's seat: follows the player's team property and can move the player.
class PhotonPlayerData : public PlayerMatchmakingEntry {
 public:
  using PlayerMatchmakingEntry::PlayerMatchmakingEntry;
  PhotonPlayerData(const PhotonPlayerData&) = delete;
  PhotonPlayerData& operator=(const PhotonPlayerData&) = delete;
  ~PhotonPlayerData() override;

  // The player's team property changed.
  engine::Event<services::realtime::PlayerRef> OnChanged;

  const services::realtime::PlayerRef& PhotonPlayer() const { return m_PhotonPlayer; }
  void PhotonPlayer(services::realtime::PlayerRef player);
  const std::shared_ptr<PlayerPropertiesBase>& TeamProp() const { return m_TeamProp; }

  void OnPlayerTeamChanged();
  void SwitchTeam(std::uint8_t team) override;

 private:
  void StopListening();

  services::realtime::PlayerRef m_PhotonPlayer;
  std::shared_ptr<PlayerPropertiesBase> m_TeamProp;
  int m_TeamPropToken = 0;
  // The channel outlives this entry: its subscription ends with this.
  std::shared_ptr<int> m_Life = std::make_shared<int>(0);
};
