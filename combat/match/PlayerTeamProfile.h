#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "combat/match/DamageArgs.h"
#include "combat/match/HealthState.h"
#include "combat/match/TeamToken.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

class IHealth;
class PlayerTeamController;

// The one record about a player that the hub's registry, the HUD, the scores, the bots and the network share.
// Shared by reference (std::shared_ptr); never copied.
class PlayerTeamProfile {
 public:
  // A negative ViewID draws one in 0..999 that no living profile of this game copy holds.
  PlayerTeamProfile(engine::Ref<PlayerTeamController> context, std::int32_t viewID);
  ~PlayerTeamProfile();
  PlayerTeamProfile(const PlayerTeamProfile&) = delete;
  PlayerTeamProfile& operator=(const PlayerTeamProfile&) = delete;

  engine::Event<engine::Ref<IHealth>, DamageArgs> OnHealthHit;
  engine::Event<std::string> OnNameChanged;
  engine::Event<std::int32_t> OnScoreChanged;
  engine::Event<::TeamToken> OnTeamTokenChanged;

  std::int32_t ViewID = -1;
  ::HealthState HealthState = ::HealthState::Alive;
  bool HasPlayerReference = false;

  // A bot answers "Bot <ViewID> <stored id>".
  std::string AuthID() const;
  void AuthID(std::string value) { m_AuthID = std::move(value); }

  // The setters raise their event every time, also with an unchanged value.
  ::TeamToken TeamToken() const { return m_TeamToken; }
  void TeamToken(::TeamToken value);
  const std::string& Name() const { return m_Name; }
  void Name(std::string value);
  std::int32_t Score() const { return m_Score; }
  void Score(std::int32_t value);

  bool IsControllable() const { return m_IsControllable; }
  void IsControllable(bool value) { m_IsControllable = value; }
  bool IsBot() const { return m_IsBot; }
  void IsBot(bool value) { m_IsBot = value; }

  // The bound character's team controller.
  engine::Ref<PlayerTeamController> GetPlayer() const { return m_PlayerTeamController; }
  // Binds the profile to a character: mirrors its health state and follows its team changes.
  void UpdatePlayer(engine::Ref<PlayerTeamController> context);
  void SendHealthHitEvent(engine::Ref<IHealth> health, DamageArgs args);

 private:
  void Unbind();

  std::string m_AuthID;
  ::TeamToken m_TeamToken;
  engine::Ref<PlayerTeamController> m_PlayerTeamController;
  bool m_IsControllable = true;
  bool m_IsBot = false;
  std::string m_Name;
  std::int32_t m_Score = 0;

  // Subscriptions on the bound character, dropped when it is replaced.
  engine::Ref<IHealth> m_BoundHealth;
  int m_HealthToken = 0;
  int m_TeamTokenToken = 0;
  // Lets the character's handlers see whether this profile still lives.
  std::shared_ptr<int> m_Life = std::make_shared<int>(0);
  // The living profiles of the game copy this one was made in (unique offline view ids).
  std::shared_ptr<std::vector<const PlayerTeamProfile*>> m_Registry;
};
