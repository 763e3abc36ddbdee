/*
 * Drives a bot's character on the client that owns its network view. Initialize builds a movement
 * and an aiming processor, OrderedUpdate pulls their outputs into the FEED_ calls, and
 * Uninitialize stops them. When ownership moves, OnOwnershipTransfered stops the processors on the
 * client that lost the bot and builds new ones on the client that gained it.
 */
#include "modes/bots/AIInputController.h"

#include <string>

#include "combat/match/PlayerTeamProfile.h"
#include "combat/player/PlayerController.h"
#include "engine/core/Log.h"
#include "modes/bots/AIAimingProcessor.h"
#include "modes/bots/AIMovementProcessor.h"
#include "services/realtime/RealtimeClient.h"
#include "toolkit/debug/DebugControls.h"
#include "toolkit/debug/DebugManager.h"

using io::Quorbit::DebugManager::DebugManager;
using io::Quorbit::DebugManager::UI::DebugToggle;
using services::realtime::NetworkView;
using services::realtime::PlayerRef;
using services::realtime::RealtimeClient;

namespace {

std::string NickOf(const PlayerRef& player) { return player ? player->NickName() : std::string("none"); }

}  // namespace

void AIInputController::SetAIProfile(AIProfile profile) {
  Profile = std::move(profile);
  OnProfileChanged->Invoke(Profile);
}

engine::Ref<NetworkView> AIInputController::PV() {
  // The lookup is repeated on each call until a view is found, then the cached one is used.
  if (!*m_PV) m_PV = GetComponent<NetworkView>();
  return *m_PV;
}

bool AIInputController::IsOwnedLocally() {
  engine::Ref<NetworkView> view = PV();
  return view ? view->IsOwnedLocally() : RealtimeClient::IsMine(gameObject());
}

void AIInputController::SetControllable(bool value) {
  if (!Player) return;
  if (std::shared_ptr<PlayerTeamProfile> profile = Player->PlayerSharedData()) profile->IsControllable(value);
}

void AIInputController::Initialize() {
  if (!IsOwnedLocally()) return;
  // Only the list is emptied here; m_Movement and m_Aiming still hold any earlier processors,
  // which the two Activate calls pass to CloneTo.
  m_Processors->clear();
  m_Movement = ActivateMovementType<AIMovementProcessor>();
  m_Aiming = ActivateAimingType<AIAimingProcessor>();
  SetControllable(true);
}

void AIInputController::Uninitialize() {
  for (const std::shared_ptr<AIProcessorBase>& processor : *m_Processors) processor->Uninitialize();
  m_Processors->clear();
  SetControllable(false);
}

void AIInputController::OrderedStart() {
  Initialize();
  // The toggles are shared by every bot of this client; a build without the debug menu has none.
  try {
    DebugManager::CreateDebug<DebugToggle>(kFreezeMovement, false);
    DebugManager::CreateDebug<DebugToggle>(kFreezeShooting, false);
  } catch (const std::exception& e) {
    engine::Log::Warning("AIInputController: no debug toggles: {0}", e.what());
  }
}

void AIInputController::OrderedOnDestroy() {
  DebugManager::DestroyDebug(kFreezeMovement);
  DebugManager::DestroyDebug(kFreezeShooting);
}

void AIInputController::OrderedOnEnable() { RealtimeClient::AddCallbackTarget(this, LifeToken()); }

void AIInputController::OrderedOnDisable() { RealtimeClient::RemoveCallbackTarget(this); }

void AIInputController::OrderedUpdate() {
  if (!IsOwnedLocally()) return;
  // Covers a client that owns the bot but has built no processors, for instance because Initialize
  // returned early in OrderedStart. Uninitialize leaves both pointers set, so a bot that is lost
  // and regained depends on OnOwnershipTransfered instead.
  if (!*m_Movement || !*m_Aiming) Initialize();
  if (DebugManager::GetDebug<bool>(kFreezeMovement)) {
    FEED_MoveVector(engine::Vector3::zero());
  } else {
    FEED_MoveVector((*m_Movement)->GetMoveInput());
  }
  // The move vector has been fed by now, so this return and the one for a dead bot hold back
  // looking, aiming, firing and dashing, but not movement.
  if (DebugManager::GetDebug<bool>(kFreezeShooting)) return;
  if (Player) {
    std::shared_ptr<PlayerTeamProfile> profile = Player->PlayerSharedData();
    if (profile && profile->HealthState == HealthState::Dead) return;
  }
  FEED_LookVector((*m_Aiming)->GetLookInput());
  if ((*m_Aiming)->GetAimInput()) FEED_Aim();
  if ((*m_Aiming)->GetFireInput()) FEED_Fire();
  if ((*m_Movement)->GetDashInput()) FEED_Dash();
}

void AIInputController::OnOwnershipRequest(const engine::Ref<NetworkView>&, const PlayerRef&) {}

void AIInputController::OnOwnershipTransfered(const engine::Ref<NetworkView>& targetView,
                                              const PlayerRef& previousOwner) {
  engine::Log::Info("OnOwnershipTransfered: " + std::to_string(targetView ? targetView->ViewID() : 0) + " " +
                    NickOf(previousOwner));
  // Transfers of other views are logged above but go no further.
  if (!targetView || targetView != PV()) return;
  const PlayerRef local = RealtimeClient::LocalPlayer();
  // Stopping comes before starting: if this client is both the previous and the present owner, the
  // old processors are shut down before new ones replace them.
  if (previousOwner && local && previousOwner->ActorNumber() == local->ActorNumber()) Uninitialize();
  if (targetView->IsOwnedLocally()) Initialize();
}

void AIInputController::OnOwnershipTransferFailed(const engine::Ref<NetworkView>& targetView,
                                                  const PlayerRef& senderOfFailedRequest) {
  engine::Log::Error("Ownership transfer failed: " + std::to_string(targetView ? targetView->ViewID() : 0) + " " +
                     NickOf(senderOfFailedRequest));
}
