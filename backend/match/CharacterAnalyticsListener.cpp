/*
 * Turns gameplay events of one character into first-time analytics events. Awake finds the
 * character's parts, works out whether it is a bot and subscribes one handler to each event. Each
 * handler filters its event, asks CheckCurruntPlayer whether the character counts, and hands a
 * save flag and a send method to SendFirstTimeAnalytics. The save record is shared by the
 * characters, so a flag set through one of them also silences the others.
 */
#include "backend/match/CharacterAnalyticsListener.h"

#include "app/analytics/AnalyticsManager.h"
#include "app/save/SaveDataManager.h"
#include "combat/match/HealthControllerFramework.h"
#include "combat/player/InputControllerBase.h"
#include "combat/player/PlayerController.h"
#include "combat/weapons/PlayerWeaponEventsWrapper.h"
#include "engine/core/GameObject.h"
#include "services/realtime/RealtimeClient.h"

namespace {

// Sets the save record's once-per-installation flag and sends the event, unless the flag is already set.
void SendFirstTimeAnalytics(bool SaveData::*flag, void (AnalyticsManager::*send)()) {
  ::SaveData& save = SaveDataManager::SaveData();
  // The flag stays unset while analytics is not up, so a first shot fired too early is not lost:
  // the next shot tries again.
  if (save.*flag || !AnalyticsManager::IsInitialized()) return;
  AnalyticsManager* analytics = AnalyticsManager::Instance().TryGet();
  if (analytics == nullptr) return;
  // Set before sending, so that the same event raised again during the send finds the flag and
  // stops.
  save.*flag = true;
  (analytics->*send)();
}

}  // namespace

void CharacterAnalyticsListener::Awake() {
  m_PlayerWeaponEventsWrapper = GetComponent<PlayerWeaponEventsWrapper>();
  m_PlayerController = GetComponent<PlayerController>();
  m_PlayerDeathHandler = GetComponent<HealthControllerFramework>();
  // The bots' feeder lives with the modes; it is known here by its name.
  isAI = false;
  // A character may carry several input controllers, and one of the bot kind is enough to mark it
  // as a bot.
  for (const engine::Ref<InputControllerBase>& input : GetComponents<InputControllerBase>()) {
    if (input->IsA("AIInputController")) isAI = true;
  }
  // Each part is optional: a character without one skips only the subscriptions that hang on it.
  if (PlayerWeaponEventsWrapper* relay = m_PlayerWeaponEventsWrapper->TryGet()) {
    relay->OnAimPerformed.Subscribe(this, &CharacterAnalyticsListener::M_PlayerWeaponEventsWrapper_OnAimPerformed);
    relay->OnWeaponShoot.Subscribe(this, &CharacterAnalyticsListener::M_PlayerWeaponEventsWrapper_OnWeaponShoot);
    relay->OnWeaponHit.Subscribe(this, &CharacterAnalyticsListener::M_PlayerWeaponEventsWrapper_OnWeaponHit);
  }
  if (PlayerController* player = m_PlayerController->TryGet()) {
    player->OnMoveDirection.Subscribe(this, &CharacterAnalyticsListener::M_PlayerController_OnMoveDirection);
  }
  if (HealthControllerFramework* health = m_PlayerDeathHandler->TryGet()) {
    health->OnStateChange.Subscribe(this, &CharacterAnalyticsListener::M_PlayerDeathHandler_OnStateChange);
  }
}

bool CharacterAnalyticsListener::CheckCurruntPlayer() const {
  // The bot test stands apart from ownership, so a bot is turned away even where IsMine would hold
  // for it. The flag is false until Awake has run.
  if (*isAI) return false;
  return services::realtime::RealtimeClient::IsMine(gameObject());
}

void CharacterAnalyticsListener::M_PlayerDeathHandler_OnStateChange(HealthState newState, DamageArgs) {
  // Other health states are dropped before the ownership check. A later death of the same player
  // gets past this line and is stopped by the save flag.
  if (newState != HealthState::Dead || !CheckCurruntPlayer()) return;
  SendFirstTimeAnalytics(&SaveData::HasFirstDeath, &AnalyticsManager::FirstDeath);
}

void CharacterAnalyticsListener::M_PlayerController_OnMoveDirection(engine::Vector3) {
  if (!CheckCurruntPlayer()) return;
  SendFirstTimeAnalytics(&SaveData::HasFirstMovement, &AnalyticsManager::FirstMovement);
}

void CharacterAnalyticsListener::M_PlayerWeaponEventsWrapper_OnWeaponHit(engine::Ref<IProjectile>,
                                                                         engine::Ref<IHealth> target,
                                                                         engine::RaycastHit) {
  // Sent at the first hit on anything with health, not at the first kill.
  if (!target || !CheckCurruntPlayer()) return;
  SendFirstTimeAnalytics(&SaveData::HasFirstKill, &AnalyticsManager::FirstKill);
}

void CharacterAnalyticsListener::M_PlayerWeaponEventsWrapper_OnWeaponShoot(engine::Ref<WeaponController>,
                                                                           engine::Vector3, engine::Vector3) {
  if (!CheckCurruntPlayer()) return;
  SendFirstTimeAnalytics(&SaveData::HasFirstFire, &AnalyticsManager::FirstFire);
}

void CharacterAnalyticsListener::M_PlayerWeaponEventsWrapper_OnAimPerformed() {
  if (!CheckCurruntPlayer()) return;
  SendFirstTimeAnalytics(&SaveData::HasFirstAim, &AnalyticsManager::FirstAim);
}
