/*
 * Follows the state index of the nearest character above from Start to OnDestroy and turns it into
 * paired death and revival events. m_IsDead remembers which one fired last, so neither can fire
 * twice in a row.
 */
#include "combat/match/InvokeEventOnPlayerDeath.h"

#include "combat/match/IPlayerCharacter.h"

IPlayerCharacter* InvokeEventOnPlayerDeath::Player() {
  engine::Ref<IPlayerCharacter>& player = m_Player;
  if (!player) player = GetComponentInParent<IPlayerCharacter>();
  return player.TryGet();
}

void InvokeEventOnPlayerDeath::Start() {
  IPlayerCharacter* player = Player();
  if (player == nullptr) throw engine::MissingReferenceException("InvokeEventOnPlayerDeath: no character above");
  player->OnPlayerStateIndexChanged().Subscribe(this, &InvokeEventOnPlayerDeath::Player_OnPlayerStateChanged);
}

void InvokeEventOnPlayerDeath::OnDestroy() {
  // Uses the stored reference rather than Player(), which could start a new search during
  // teardown.
  const engine::Ref<IPlayerCharacter>& player = m_Player;
  if (IPlayerCharacter* character = player.TryGet()) {
    character->OnPlayerStateIndexChanged().Unsubscribe(this, &InvokeEventOnPlayerDeath::Player_OnPlayerStateChanged);
  }
}

void InvokeEventOnPlayerDeath::Player_OnPlayerStateChanged(int /*lastStateIndex*/, int currentStateIndex) {
  // Inactive is neither death nor revival: the sequence 5, 0, 1 fires death at 5, nothing at 0 and
  // revival at 1.
  if (currentStateIndex == IPlayerCharacter::InActiveStateIndex) return;
  if (currentStateIndex == IPlayerCharacter::DeadStateIndex) {
    if (!m_IsDead) {
      m_IsDead = true;
      OnPlayerDeath.Invoke();
    }
    return;
  }
  if (m_IsDead) {
    m_IsDead = false;
    OnPlayerRevived.Invoke();
  }
}
