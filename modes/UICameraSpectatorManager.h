#pragma once

#include <memory>

#include "combat/match/DamageArgs.h"
#include "combat/match/MatchState.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class PlayerTeamProfile;
class UIMobileControlsManager;

// The local player's death on screen: the controls hide and the killer is named; then, where the mode allows the
// spectator camera, the player watches living teammates and steps through them, otherwise the camera turns to the
// killer. The player's comeback brings camera and controls back; any change of match state closes the panels.
class UICameraSpectatorManager : public engine::Behaviour {
  ENGINE_TYPE(UICameraSpectatorManager, "UICameraSpectatorManager", engine::Behaviour)

 public:
  static constexpr float kSpectatorDelay = 1.5f;
  static constexpr float kFollowKillerDelay = 0.5f;
  static constexpr int kMaxTries = 101;

  UICameraSpectatorManager() = default;
  UICameraSpectatorManager(const UICameraSpectatorManager&) = default;

  // Set in the scene.
  engine::Ref<engine::GameObject> KilledByPanel;
  engine::Ref<engine::GameObject> SpectatorControlsPanel;
  engine::Ref<engine::Text> KillerNameText;
  engine::Ref<engine::Text> SpectatorNameText;
  engine::Ref<UIMobileControlsManager> MobileControlsPanel;

  void UI_SpectateNext() { SpectateNext(); }
  void UI_SpectatePrev() { SpectatePrev(); }
  void SpectateNext();
  void SpectatePrev();
  void SetSpectator(const std::shared_ptr<PlayerTeamProfile>& profile);
  std::shared_ptr<PlayerTeamProfile> GetNextSpectator() { return Step(1); }
  std::shared_ptr<PlayerTeamProfile> GetPrevSpectator() { return Step(-1); }
  int CurrentSpectatorIndex() const { return *m_CurrentSpectatorIndex; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void MatchManager_OnStateChanged(MatchState from, MatchState to);
  void MatchManager_OnPlayerKilled(DamageArgs record);
  void MatchManager_OnPlayerRespawned(std::shared_ptr<PlayerTeamProfile> profile);
  std::shared_ptr<PlayerTeamProfile> Step(int step);
  void SetControlsShown(bool shown);

  engine::NonSerialized<int> m_CurrentSpectatorIndex{0};
};
