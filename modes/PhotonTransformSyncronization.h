#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "services/realtime/NetworkView.h"

// Streams any network object's position and rotation and extrapolates them on the other clients each frame. The
// message is one array entry [position, rotation]; one of another shape is dropped.
class PhotonTransformSyncronization : public engine::Behaviour, public services::realtime::IObservedStream {
  ENGINE_TYPE(PhotonTransformSyncronization, "PhotonTransformSyncronization", engine::Behaviour)

 public:
  static constexpr int MessageLength = 2;

  PhotonTransformSyncronization() = default;

  void Awake() override;
  void Update() override;

  void OnPhotonSerializeView(services::realtime::SerializationStream& stream,
                             const services::realtime::MessageInfo& info) override;
  // The reading side's frame step; nothing on the owner, nothing before the first message.
  void HandlePlayerNetworkTransformation();

  engine::NonSerialized<double> lastSerializeTime{0.0};
  engine::NonSerialized<double> ping{0.0};
  engine::NonSerialized<engine::Vector3> syncPos;
  engine::NonSerialized<engine::Quaternion> syncRot{engine::Quaternion::identity()};
  engine::NonSerialized<engine::Vector3> lastSyncPos;
  engine::NonSerialized<engine::Quaternion> lastSyncRot{engine::Quaternion::identity()};

 private:
  engine::NonSerialized<engine::Ref<services::realtime::NetworkView>> m_View;
  engine::NonSerialized<bool> m_HasReceived{false};
};
