/*
 * Reacts to three MatchManager events, for kills, respawns and match state, by switching panels,
 * touch controls and the camera's follow target. Kills and respawns count only when they concern
 * the local human. A kill shows the panel at once and leaves the camera move to a delayed step,
 * which either picks a teammate through Step or follows the shooter. Step keeps its place in
 * m_CurrentSpectatorIndex, so the next and previous buttons continue from the last teammate shown.
 */
#include "modes/UICameraSpectatorManager.h"

#include <exception>
#include <vector>

#include "combat/camera/QVTCameraController.h"
#include "combat/hud/UIMobileControlsManager.h"
#include "combat/match/MatchControllerBase.h"
#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/player/PlayerController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "toolkit/routines/SequenceBuilder.h"

using HalvernTools::SequenceBuilder;

namespace {

// A null profile reads as not local, so the handlers can pass on what an event gave them
// unchecked. Bots are ruled out separately from the controllable test.
bool IsLocalHuman(const std::shared_ptr<PlayerTeamProfile>& profile) {
  return profile && profile->IsControllable() && !profile->IsBot();
}

// Needs the whole chain from camera to the character's follow point; if one link is missing, the
// camera keeps its present target.
void FollowCharacterOf(const std::shared_ptr<PlayerTeamProfile>& profile) {
  engine::Ref<QVTCameraController> camera = QVTCameraController::Instance();
  engine::Ref<PlayerTeamController> team = profile ? profile->GetPlayer() : engine::Ref<PlayerTeamController>();
  if (!camera || !team || !team->Player || !team->Player->CameraFollowPoint) return;
  camera->SetFollowTransform(team->Player->CameraFollowPoint);
}

}  // namespace

void UICameraSpectatorManager::OnEnable() {
  MatchManager::OnStateChanged->Subscribe(this, &UICameraSpectatorManager::MatchManager_OnStateChanged);
  MatchManager::OnPlayerKilled->Subscribe(this, &UICameraSpectatorManager::MatchManager_OnPlayerKilled);
  MatchManager::OnPlayerRespawned->Subscribe(this, &UICameraSpectatorManager::MatchManager_OnPlayerRespawned);
}

void UICameraSpectatorManager::OnDisable() {
  MatchManager::OnStateChanged->Unsubscribe(this, &UICameraSpectatorManager::MatchManager_OnStateChanged);
  MatchManager::OnPlayerKilled->Unsubscribe(this, &UICameraSpectatorManager::MatchManager_OnPlayerKilled);
  MatchManager::OnPlayerRespawned->Unsubscribe(this, &UICameraSpectatorManager::MatchManager_OnPlayerRespawned);
}

void UICameraSpectatorManager::SetControlsShown(bool shown) {
  if (MobileControlsPanel && MobileControlsPanel->UI_MobileControlsPanel) {
    MobileControlsPanel->UI_MobileControlsPanel->SetActive(shown);
  }
}

void UICameraSpectatorManager::MatchManager_OnPlayerKilled(DamageArgs record) {
  // Kills of other players end here, before the interface is touched.
  if (!IsLocalHuman(record.GetVictimProfile())) return;
  // A death with no registered shooter names nobody and has no killer to watch.
  const std::shared_ptr<PlayerTeamProfile> shooter = record.GetShooterProfile();
  if (KillerNameText) KillerNameText->text = shooter ? shooter->Name() : std::string();
  SetControlsShown(false);
  if (KilledByPanel) KilledByPanel->SetActive(true);

  engine::Ref<MatchManager> hub = MatchManager::Instance();
  engine::Ref<MatchControllerBase> mode =
      hub ? hub->CurrentMatchController().As<MatchControllerBase>() : engine::Ref<MatchControllerBase>();
  // With no match controller, or one of another type, this is false and the camera goes to the
  // killer instead.
  const bool spectate = mode && mode->GetModeData().AllowSpectatorCam;
  engine::Ref<UICameraSpectatorManager> self(this);
  if (spectate) {
    SequenceBuilder::Sequence()
        ->WaitForSeconds(kSpectatorDelay)
        ->Append([self] {
          // The object may be gone after the delay, so the handle is tested before its panels are
          // used.
          if (!self) return;
          if (self->SpectatorControlsPanel) self->SpectatorControlsPanel->SetActive(true);
          self->SetSpectator(self->GetNextSpectator());
        })
        ->Run();
  } else {
    SequenceBuilder::Sequence()
        ->WaitForSeconds(kFollowKillerDelay)
        ->Append([shooter] { FollowCharacterOf(shooter); })
        ->Run();
  }
}

// Reverses what the kill handler did: camera back to the player's own character, controls shown,
// both panels hidden.
void UICameraSpectatorManager::MatchManager_OnPlayerRespawned(std::shared_ptr<PlayerTeamProfile> profile) {
  if (!IsLocalHuman(profile)) return;
  FollowCharacterOf(profile);
  SetControlsShown(true);
  if (KilledByPanel) KilledByPanel->SetActive(false);
  if (SpectatorControlsPanel) SpectatorControlsPanel->SetActive(false);
}

void UICameraSpectatorManager::MatchManager_OnStateChanged(MatchState, MatchState) {
  // An exception is logged here and does not travel on to whoever raised the event.
  try {
    if (KilledByPanel) KilledByPanel->SetActive(false);
    if (SpectatorControlsPanel) SpectatorControlsPanel->SetActive(false);
  } catch (const std::exception&) {
    engine::Log::Error("UICameraSpectatorManager -> MatchManager_OnStateChanged");
  }
}

void UICameraSpectatorManager::SpectateNext() { SetSpectator(GetNextSpectator()); }
void UICameraSpectatorManager::SpectatePrev() { SetSpectator(GetPrevSpectator()); }

// Null is what Step returns when nobody can be watched; the name and camera then stay as they are.
void UICameraSpectatorManager::SetSpectator(const std::shared_ptr<PlayerTeamProfile>& profile) {
  if (!profile) return;
  if (SpectatorNameText) SpectatorNameText->text = profile->Name();
  FollowCharacterOf(profile);
}

// Collects the players of the local team afresh on each call, then moves the index by `step` until
// it meets one who has a character, is not the local player and is not dead. kMaxTries ends the
// search when nobody qualifies; its 101 steps cover the whole list for teams of up to 101.
std::shared_ptr<PlayerTeamProfile> UICameraSpectatorManager::Step(int step) {
  engine::Ref<MatchManager> hub = MatchManager::Instance();
  if (!hub) return nullptr;
  std::vector<std::shared_ptr<PlayerTeamProfile>> mates;
  for (const std::shared_ptr<PlayerTeamProfile>& p : *hub->Players) {
    if (p && p->TeamToken() == hub->MyTeamToken) mates.push_back(p);
  }
  const int n = static_cast<int>(mates.size());
  // Nobody on the side (the local player unregistered): no modulo by zero, nobody to watch.
  if (n == 0) return nullptr;
  const std::shared_ptr<PlayerTeamProfile> me = hub->GetPlayer();
  const engine::Ref<PlayerTeamController> mine = me ? me->GetPlayer() : engine::Ref<PlayerTeamController>();
  for (int tries = 0; tries < kMaxTries; ++tries) {
    // In C++ the remainder of a negative number is negative, hence the added n: from index 0 with
    // step -1 and n 4, -1 becomes 3. The same sum pulls in an index left from a longer list: 5
    // plus 1 with n 3 gives 0.
    m_CurrentSpectatorIndex = ((*m_CurrentSpectatorIndex + step) % n + n) % n;
    const std::shared_ptr<PlayerTeamProfile>& candidate = mates[static_cast<std::size_t>(*m_CurrentSpectatorIndex)];
    engine::Ref<PlayerTeamController> team = candidate->GetPlayer();
    if (!team) continue;
    // The local player is in `mates` too and is skipped here; without a character of their own
    // there is nothing to compare.
    if (mine && team == mine) continue;
    if (candidate->HealthState == HealthState::Dead) continue;
    return candidate;
  }
  return nullptr;
}
