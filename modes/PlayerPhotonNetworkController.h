#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "services/realtime/NetworkView.h"

class PlayerController;

// Keeps the copies of a networked character in step: the owner streams the character's state, position, yaw,
// velocity and inputs; every other client feeds the inputs to its copy (which then runs its own movement) and pulls
// the copy toward a predicted position each physics step. The owner writes at the realtime service's serialization
// rate, which the game leaves at the service default of 10 messages a second; the prediction reads the rate back,
// so a change of rate needs no change here.
//
// The message travels as one array entry of six values [state index, position, yaw, velocity, move input, look
// input], so a reader that meets a section of another shape drops it instead of reading the components after it
// out of step.
class PlayerPhotonNetworkController : public engine::Behaviour, public services::realtime::IObservedStream {
  ENGINE_TYPE(PlayerPhotonNetworkController, "PlayerPhotonNetworkController", engine::Behaviour)

 public:
  static constexpr int MessageLength = 6;

  PlayerPhotonNetworkController() = default;

  void Awake() override;
  void FixedUpdate() override;

  void OnPhotonSerializeView(services::realtime::SerializationStream& stream,
                             const services::realtime::MessageInfo& info) override;
  // The reading side's physics step; nothing on the owner, nothing before the first message.
  void HandleFixedUpdateSync();

  float PredictionTrust() const { return *m_PredictionTrustStabilityMultiplier; }
  engine::Vector3 PositionSync() const { return *m_PositionSync; }
  int CurrentStateIndex() const { return *m_CurrentStateIndex; }
  bool HasReceived() const { return *m_HasReceived; }

 private:
  bool IsRemoteCopy() const;

  engine::NonSerialized<engine::Ref<PlayerController>> m_PlayerController;
  engine::NonSerialized<engine::Ref<services::realtime::NetworkView>> m_View;
  engine::NonSerialized<engine::Vector3> m_Velocity;
  engine::NonSerialized<engine::Vector3> m_MoveInputVector;
  engine::NonSerialized<engine::Vector3> m_LookInputVector;
  engine::NonSerialized<engine::Vector3> m_PositionSync;
  engine::NonSerialized<float> m_RotationYSync{0.0f};
  engine::NonSerialized<engine::Vector3> m_LastPositionSync;
  engine::NonSerialized<engine::Vector3> m_LastMoveInputVector;
  engine::NonSerialized<engine::Vector3> m_SmoothedMoveInputVector;
  engine::NonSerialized<int> m_CurrentStateIndex{-1};
  engine::NonSerialized<float> m_LastSyncTime{0.0f};
  engine::NonSerialized<float> m_Ping{0.0f};
  engine::NonSerialized<float> m_PredictionTrustStabilityMultiplier{0.0f};
  // A copy is left where it was spawned until the owner's first message, rather than pulled toward the origin.
  engine::NonSerialized<bool> m_HasReceived{false};
};
