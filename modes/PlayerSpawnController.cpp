/*
 * Looks up the HUD's touch controls for the spawn controller and runs Mover, whose NextLeg picks a
 * target and flips move while FixedUpdate interpolates toward it.
 */
#include "modes/PlayerSpawnController.h"

#include "combat/hud/UIManager.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"

engine::Ref<::UIMobileControlsManager> PlayerSpawnController::UIMobileInputs() const {
  engine::Ref<Tarnvale::Gameplay::UIManager> hud = Tarnvale::Gameplay::UIManager::Instance();
  return hud ? hud->MobileControlsManager : nullptr;
}

void Mover::Start() {
  m_Running = true;
  NextLeg();
}

void Mover::NextLeg() {
  // Tests the squared length, so a home within 0.00001 of the origin counts as unset.
  if ((pos - engine::Vector3::zero()).sqrMagnitude() < 1e-10f) pos = transform().position();
  engine::Vector3 target = pos;
  if (move) {
    const engine::Quaternion turn = engine::Quaternion::Euler(0.0f, engine::Random::Range(0.0f, 20.0f), 0.0f);
    // At a turn of 0 this is home plus (-6, 0, -6), about 8.5 units away.
    target = pos + turn * engine::Vector3(-6.0f, 0.0f, -6.0f);
  }
  *m_From = transform().position();
  *m_To = target;
  m_Elapsed = 0.0f;
  move = !move;
}

void Mover::FixedUpdate() {
  if (!*m_Running) return;
  m_Elapsed = *m_Elapsed + engine::Time::deltaTime();
  // Capped at 1 so a leg ends exactly on its target.
  const float t = *m_Elapsed >= kLegSeconds ? 1.0f : *m_Elapsed / kLegSeconds;
  transform().SetPosition(engine::Vector3::Lerp(*m_From, *m_To, t));
  if (t >= 1.0f) NextLeg();
}
