/*
 * Applies a state change here first and mirrors it second. SetState stamps the shield, runs the
 * base transition, then packs the shooter's data and sends it; SetStateRPC rebuilds a damage
 * record from that data and hands it to the base class directly. Both paths go through
 * ActivateShield, whose time stamp is what OnHit tests. The view and the effects component are
 * looked up when first needed and then kept.
 */
#include "modes/NetworkHealthHandlerFramwork.h"

#include <utility>

#include "app/settings/PlayerSharedSettings.h"
#include "app/shared/GameSharedData.h"
#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/player/PlayerController.h"
#include "combat/presentation/PlayerEffectsHandler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "services/realtime/RealtimeClient.h"
#include "toolkit/routines/SequenceBuilder.h"

using engine::Vector3;
using services::realtime::RealtimeClient;
using services::realtime::Value;
using services::realtime::ValueArray;

void NetworkHealthHandlerFramwork::Start() { *m_PhotonView = GetComponent<services::realtime::NetworkView>(); }

engine::Ref<services::realtime::NetworkView> NetworkHealthHandlerFramwork::View() {
  // A change can come before the first Start (a hit in the frame of the copy's creation).
  if (m_PhotonView->IsNull()) *m_PhotonView = GetComponent<services::realtime::NetworkView>();
  return *m_PhotonView;
}

engine::Ref<PlayerEffectsHandler> NetworkHealthHandlerFramwork::Effects() {
  // The flag, not the reference, marks the search as done, so a character without an effects child
  // is not searched again on every shield.
  if (!*m_EffectsLooked) {
    *m_Effects = GetComponentInChildren<PlayerEffectsHandler>(true);
    m_EffectsLooked = true;
  }
  return *m_Effects;
}

// The character's own settings win over the shared instance. With neither, the duration is 0 and
// the shield ends at the moment it starts.
float NetworkHealthHandlerFramwork::InvulnerabilityDuration() const {
  const engine::Ref<PlayerController> player = GetComponent<PlayerController>();
  if (player && player->SharedSettings) return player->SharedSettings->InvulnerabilityDuration;
  const engine::Ref<PlayerSharedSettings> shared = PlayerSharedSettings::Instance();
  return shared ? shared->InvulnerabilityDuration : 0.0f;
}

bool NetworkHealthHandlerFramwork::IsInvulnerable() const {
  // The end is exclusive: with a stamp of 100 and a duration of 3, a hit at 102.9 is refused and
  // one at 103 goes through.
  return GameSharedData::GetTime() < *m_LastAliveTime + InvulnerabilityDuration();
}

void NetworkHealthHandlerFramwork::OnHit(engine::Ref<IDamager> damager) {
  if (IsInvulnerable()) return;
  HealthControllerFramework::OnHit(std::move(damager));
}

void NetworkHealthHandlerFramwork::ActivateShield() {
  m_LastAliveTime = GameSharedData::GetTime();
  engine::Ref<PlayerEffectsHandler> effects = Effects();
  if (PlayerEffectsHandler* shown = effects.TryGet()) shown->ToggleEffect(true);
  // Without this the earlier switch-off would cut the new effect short: with 3 seconds and shields
  // at 10 and 12, it would hide the effect at 13 instead of 15.
  if (*m_ShieldOff) (*m_ShieldOff)->Destroy();
  *m_ShieldOff = HalvernTools::SequenceBuilder::Sequence()
                     ->WaitForSeconds(InvulnerabilityDuration())
                     ->Append([effects] {
                       // Resolved again when the wait ends, because the effects object may be gone
                       // by then.
                       if (PlayerEffectsHandler* shown = effects.TryGet()) shown->ToggleEffect(false);
                     })
                     ->Run();
}

void NetworkHealthHandlerFramwork::HandleRespawnTempShield(HealthState state) {
  if (state == HealthState::Alive) ActivateShield();
}

void NetworkHealthHandlerFramwork::SetState(HealthState newState, DamageArgs args) {
  // Stamped before the base transition, so whatever that transition runs already finds the
  // character invulnerable.
  if (newState == HealthState::Alive) ActivateShield();
  HealthControllerFramework::SetState(newState, args);

  // All three places are filled even without a shooter, so the receiver can read them by position.
  ValueArray data{Value(Vector3::zero()), Value(Vector3::zero()), Value(0)};
  if (const std::shared_ptr<PlayerTeamProfile> shooter = args.GetShooterProfile()) {
    // A missing hit point falls back to the character's position, a missing force to its forward
    // direction.
    data[0] = Value(args.HitPoint.value_or(transform().position()));
    data[1] = Value(args.HitForce.value_or(transform().forward()));
    data[2] = Value(static_cast<int>(shooter->ViewID));
  }
  engine::Ref<services::realtime::NetworkView> view = View();
  // Offline nobody else holds a copy.
  if (!view || !RealtimeClient::InRoom()) return;
  // This client is left out because the base call above has already applied the change here.
  view->RPC("SetStateRPC", services::realtime::RpcTarget::Others, static_cast<std::uint8_t>(newState),
            std::move(data));
  // A death leaves at once rather than at the next send tick.
  if (newState == HealthState::Dead) RealtimeClient::FlushOutgoing();
}

const services::realtime::RemoteCallTable& NetworkHealthHandlerFramwork::RemoteCalls() const {
  // Built on the first call and shared by all instances. The name must stay equal to the one
  // SetState sends.
  static const services::realtime::RemoteCallTable table =
      services::realtime::RemoteCallTable().Add("SetStateRPC", &NetworkHealthHandlerFramwork::SetStateRPC);
  return table;
}

void NetworkHealthHandlerFramwork::SetStateRPC(std::uint8_t state, ValueArray data) {
  // A byte that names no state is refused rather than stored as one.
  if (state != static_cast<std::uint8_t>(HealthState::Alive) && state != static_cast<std::uint8_t>(HealthState::Dead)) {
    engine::Log::Warning("NetworkHealthHandlerFramwork: dropped a state change to unknown state {0}",
                         static_cast<int>(state));
    return;
  }
  const HealthState newState = static_cast<HealthState>(state);
  // The size checks accept a shorter array: with one entry the force is zero and the shooter id 0.
  const Vector3 hitForce = data.size() > 1 ? data[1].ToVector3() : Vector3::zero();
  const int shooterId = data.size() > 2 ? data[2].ToInt() : 0;
  engine::Ref<services::realtime::NetworkView> view = View();
  const int victimId = view ? view->ViewID() : -1;

  // The shield's time runs from the arrival of the message on this client, not from its sending.
  if (newState == HealthState::Alive) ActivateShield();

  // Stays null when the manager, the profile or the controller is not found; the state change goes
  // ahead regardless.
  engine::Ref<PlayerController> shooter;
  if (engine::Ref<MatchManager> hub = MatchManager::Instance()) {
    if (const std::shared_ptr<PlayerTeamProfile> profile = hub->GetPlayer(static_cast<std::int32_t>(shooterId))) {
      if (const engine::Ref<PlayerTeamController> team = profile->GetPlayer()) shooter = team->Player;
    }
  }
  // The sender's hit point is not used: the hit shows a unit above the character here.
  const DamageArgs record(shooterId, victimId, transform().position() + Vector3(0.0f, 1.0f, 0.0f), hitForce, shooter,
                          engine::Ref<IHealth>(static_cast<IHealth*>(this)));
  // The qualified call matters: this class's own SetState would send the change out again, and
  // clients would echo it to each other.
  HealthControllerFramework::SetState(newState, record);
}
