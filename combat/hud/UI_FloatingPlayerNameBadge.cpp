/*
 * Shows a character's name in the colour of its side and switches the badge on or off with the
 * character's state. Awake finds the character among the parents and subscribes to its profile and
 * state; Start fills in the current name, since the name event reports only later changes. The
 * handlers stay on until OnDestroy rather than OnDisable, because the badge deactivates its own
 * game object and must still hear the state change that brings it back.
 */
#include "combat/hud/UI_FloatingPlayerNameBadge.h"

#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/player/PlayerController.h"
#include "combat/player/PlayerStatesFactory.h"

void UI_FloatingPlayerNameBadge::Awake() {
  *m_Text = GetComponent<engine::Text>();
  engine::Ref<PlayerController> player = GetComponentInParent<PlayerController>(true);
  *m_PlayerController = player;
  if (!player) return;
  const std::shared_ptr<PlayerTeamProfile> profile = player->PlayerSharedData();
  *m_Profile = profile;
  profile->OnNameChanged.Subscribe(this, &UI_FloatingPlayerNameBadge::OnNameChanged);
  // Ends with this badge too: a badge that dies before its character must not be called.
  player->OnPlayerStateChanged.Subscribe(this, &UI_FloatingPlayerNameBadge::OnPlayerStateChanged);
}

void UI_FloatingPlayerNameBadge::Start() {
  if (const std::shared_ptr<PlayerTeamProfile> profile = m_Profile->lock()) OnNameChanged(profile->Name());
}

void UI_FloatingPlayerNameBadge::OnDestroy() {
  // Only a weak reference is held, so a profile already gone is skipped.
  if (const std::shared_ptr<PlayerTeamProfile> profile = m_Profile->lock()) {
    profile->OnNameChanged.Unsubscribe(this, &UI_FloatingPlayerNameBadge::OnNameChanged);
  }
  if (engine::Ref<PlayerController> player = *m_PlayerController) {
    player->OnPlayerStateChanged.Unsubscribe(this, &UI_FloatingPlayerNameBadge::OnPlayerStateChanged);
  }
}

bool UI_FloatingPlayerNameBadge::IsMyTeam() const {
  engine::Ref<PlayerController> player = *m_PlayerController;
  engine::Ref<MatchManager> hub = MatchManager::Instance();
  if (!player || !hub) return false;
  return player->PlayerSharedData()->TeamToken() == hub->MyTeamToken;
}

void UI_FloatingPlayerNameBadge::OnNameChanged(std::string name) {
  engine::Ref<engine::Text> text = *m_Text;
  if (!text) return;
  text->text = std::move(name);
  text->color = IsMyTeam() ? MyTeamColor : EnemyTeamColor;
}

void UI_FloatingPlayerNameBadge::OnPlayerStateChanged(std::shared_ptr<PlayerStateBase>,
                                                      std::shared_ptr<PlayerStateBase> current) {
  engine::Ref<PlayerController> player = *m_PlayerController;
  if (!player) return;
  // Death is told by identity with the character's own Dead state object, not by type; a null
  // state counts as alive.
  const bool dead = current != nullptr && current == std::static_pointer_cast<PlayerStateBase>(player->States().Dead());
  gameObject().SetActive(IsMyTeam() && !dead);
}
