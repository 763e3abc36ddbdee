/*
 * Both directions of the character stream pass through OnPhotonSerializeView: the owner packs its
 * current state there, and a reader unpacks it into the sync fields and drives its own
 * PlayerController with the received state and inputs. HandleFixedUpdateSync then works from those
 * fields in the physics step, blending the transform toward a prediction built from the last two
 * positions, the sent velocity and the message's age. m_HasReceived gates that step, so the
 * transform is left alone until a message has been unpacked.
 */
#include "modes/PlayerPhotonNetworkController.h"

#include <algorithm>

#include "combat/player/PlayerController.h"
#include "combat/player/PlayerStatesFactory.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "services/realtime/RealtimeClient.h"

using engine::Mathf;
using engine::Vector3;
using services::realtime::RealtimeClient;
using services::realtime::Value;
using services::realtime::ValueArray;

namespace {

// Further than this and the copy jumps to the received position instead of sliding there.
constexpr float kSnapDistance = 5.0f;

// Yaw is the only angle streamed; the physics step blends a copy's pitch and roll toward zero.
float CharacterYaw(const engine::Transform& t) { return t.rotation().eulerAngles().y; }

}  // namespace

void PlayerPhotonNetworkController::Awake() {
  *m_PlayerController = GetComponent<PlayerController>();
  *m_View = GetComponent<services::realtime::NetworkView>();
}

void PlayerPhotonNetworkController::FixedUpdate() { HandleFixedUpdateSync(); }

bool PlayerPhotonNetworkController::IsRemoteCopy() const {
  const services::realtime::NetworkView* view = m_View->TryGet();
  return view != nullptr && RealtimeClient::InRoom() && !view->IsOwnedLocally();
}

void PlayerPhotonNetworkController::OnPhotonSerializeView(services::realtime::SerializationStream& stream,
                                                          const services::realtime::MessageInfo& info) {
  PlayerController* player = m_PlayerController->TryGet();
  if (stream.IsWriting()) {
    // Should the character change hands again, this client reads afresh from the new owner's first message.
    m_HasReceived = false;
    if (player == nullptr) return;
    const engine::Transform& t = transform();
    const int state = player->States().GetCurrentStateIndex();
    const Vector3 velocity = player->Motor ? player->Motor->Velocity() : Vector3::zero();
    stream.SendNext(Value(ValueArray{Value(state), Value(t.position()), Value(CharacterYaw(t)), Value(velocity),
                                     Value(player->MoveInputVector()), Value(player->LookInputVector())}));
    return;
  }

  const Value section = stream.ReceiveNext();
  const ValueArray* values = section.TryArray();
  if (values == nullptr || values->size() != MessageLength) {
    engine::Log::Warning("PlayerPhotonNetworkController: dropped a character message of another shape");
    return;
  }
  *m_LastPositionSync = *m_PositionSync;
  *m_LastMoveInputVector = *m_MoveInputVector;
  *m_CurrentStateIndex = (*values)[0].ToInt(-1);
  *m_PositionSync = (*values)[1].ToVector3();
  *m_RotationYSync = (*values)[2].ToFloat();
  *m_Velocity = (*values)[3].ToVector3();
  *m_MoveInputVector = (*values)[4].ToVector3();
  *m_LookInputVector = (*values)[5].ToVector3();
  // The first message has nothing earlier to estimate a velocity from.
  if (!*m_HasReceived) *m_LastPositionSync = *m_PositionSync;
  *m_HasReceived = true;

  if (player != nullptr) {
    PlayerStatesFactory& states = player->States();
    // Successive messages mostly repeat the index, and without this test each would transition
    // into the state already running.
    if (states.GetCurrentStateIndex() != *m_CurrentStateIndex) {
      // A sender without a state yet sends -1, which names no state: the copy keeps its own.
      if (PlayerStatePtr state = states.GetStateFromIndex(*m_CurrentStateIndex)) player->TransitionToState(state);
    }
    player->PerformMoveVector(*m_MoveInputVector);
    player->PerformLookVector(*m_LookInputVector);
  }
  *m_LastSyncTime = engine::Time::time();
  *m_Ping = static_cast<float>(RealtimeClient::NetTime() - info.SendTime);
}

void PlayerPhotonNetworkController::HandleFixedUpdateSync() {
  if (!*m_HasReceived || !IsRemoteCopy()) return;
  const float dt = engine::Time::fixedDeltaTime();

  *m_SmoothedMoveInputVector =
      *m_SmoothedMoveInputVector + (*m_LastMoveInputVector - *m_SmoothedMoveInputVector) * Mathf::Clamp01(3.0f * dt);
  const Vector3 smoothed = m_SmoothedMoveInputVector->normalized();
  const Vector3 current = m_MoveInputVector->normalized();
  // Maps the dot product from -1..1 to 0..1: input along its smoothed past gives 1, a right-angle
  // turn 0.5, a reversal 0. A sharp turn thereby shortens the prediction until the smoothed input
  // catches up.
  const float stability = (Vector3::Dot(smoothed, current) + 1.0f) * 0.5f;
  *m_PredictionTrustStabilityMultiplier = *m_PredictionTrustStabilityMultiplier +
                                          (stability - *m_PredictionTrustStabilityMultiplier) * Mathf::Clamp01(5.0f * dt);

  engine::Transform& t = transform();
  if (Vector3::Distance(t.position(), *m_PositionSync) > kSnapDistance) t.SetPosition(*m_PositionSync);

  const float rate = static_cast<float>(RealtimeClient::SerializationRate());
  // Distance between the last two messages times messages per second: 0.5 units at 10 a second is
  // 5 units a second. After the first message both positions are equal, so the estimate is zero.
  Vector3 estimate = (*m_PositionSync - *m_LastPositionSync) * rate;
  estimate.y = 0.0f;
  // Weighs the estimate at 60% and the sent velocity at 40%: 5 and 6 give 5.4.
  Vector3 velocity = estimate + (*m_Velocity - estimate) * 0.4f;
  // Age of the received position: the time since it arrived here plus the time it spent
  // travelling.
  const float elapsed = engine::Time::time() - *m_LastSyncTime + *m_Ping;
  // Keeps trust between 0.1 and 1, so a tenth of the prediction remains even right after a
  // reversal.
  const float trust = *m_PredictionTrustStabilityMultiplier * 0.9f + 0.1f;
  // With trust 1, 0.1 s elapsed and 5.4 units a second, the target lies 0.54 units ahead. Height
  // is taken as received, without prediction.
  const Vector3 target(m_PositionSync->x + trust * elapsed * velocity.x, m_PositionSync->y,
                       m_PositionSync->z + trust * elapsed * velocity.z);

  // The rate falls from 8 without input to 3 at full input: in a 0.02 s step the copy closes 16%
  // or 6% of the remaining gap. The clamp keeps a long step from overshooting the target.
  const float blend = Mathf::Clamp01(dt * (8.0f - 5.0f * std::min(m_MoveInputVector->magnitude(), 1.0f)));
  const Vector3 position = t.position();
  t.SetPosition(position + (target - position) * blend);
  t.SetRotation(engine::Quaternion::Lerp(t.rotation(), engine::Quaternion::Euler(0.0f, *m_RotationYSync, 0.0f),
                                         Mathf::Clamp01(20.0f * dt)));
}
