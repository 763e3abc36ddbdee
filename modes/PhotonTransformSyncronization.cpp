/*
 * Writes position and rotation to the stream on the sending side and smooths them on the others.
 * Each accepted message shifts the previous one into the "last" fields, and every frame Update
 * extrapolates from the two and moves the object part of the way there. The network times taken on
 * arrival decide how far.
 */
#include "modes/PhotonTransformSyncronization.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "services/realtime/RealtimeClient.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;
using services::realtime::RealtimeClient;
using services::realtime::Value;
using services::realtime::ValueArray;

namespace {

// fmod keeps the sign, hence the second step: 450 becomes 90, and -90 becomes 270.
float PositiveDegrees(float angle) {
  const float wrapped = std::fmod(angle, 360.0f);
  return wrapped < 0.0f ? wrapped + 360.0f : wrapped;
}

Vector3 PositiveEuler(const Quaternion& q) {
  const Vector3 e = q.eulerAngles();
  return {PositiveDegrees(e.x), PositiveDegrees(e.y), PositiveDegrees(e.z)};
}

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void PhotonTransformSyncronization::Awake() { *m_View = GetComponent<services::realtime::NetworkView>(); }

void PhotonTransformSyncronization::Update() { HandlePlayerNetworkTransformation(); }

void PhotonTransformSyncronization::OnPhotonSerializeView(services::realtime::SerializationStream& stream,
                                                          const services::realtime::MessageInfo& info) {
  lastSerializeTime = info.SendTime;
  // The message's age on the shared network clock: sent at 10.00 and read at 10.08, it gives 0.08.
  ping = RealtimeClient::NetTime() - *lastSerializeTime;
  if (stream.IsWriting()) {
    const engine::Transform& t = transform();
    // Packed as one value, so the reader can check the shape before using any part. The order must
    // match the indices read below.
    stream.SendNext(Value(ValueArray{Value(t.position()), Value(t.rotation())}));
    return;
  }
  const Value section = stream.ReceiveNext();
  const ValueArray* values = section.TryArray();
  if (values == nullptr || values->size() != MessageLength) {
    engine::Log::Warning("PhotonTransformSyncronization: dropped a transform message of another shape");
    return;
  }
  // Shifted before the new values are stored; the other way round both would be equal and the
  // extrapolation would vanish.
  lastSyncPos = *syncPos;
  lastSyncRot = *syncRot;
  syncPos = (*values)[0].ToVector3();
  syncRot = (*values)[1].ToQuaternion();
  // Nothing earlier to extrapolate from: the first message stands still.
  if (!*m_HasReceived) {
    lastSyncPos = *syncPos;
    lastSyncRot = *syncRot;
  }
  m_HasReceived = true;
}

void PhotonTransformSyncronization::HandlePlayerNetworkTransformation() {
  const services::realtime::NetworkView* view = m_View->TryGet();
  // A locally owned object is the source of the messages and is not pulled towards received
  // values.
  if (!*m_HasReceived || view == nullptr || !RealtimeClient::InRoom() || view->IsOwnedLocally()) return;
  const float dt = engine::Time::deltaTime();
  // Both divide below; a frame of no time has nothing to move.
  if (!(dt > 0.0f)) return;
  const float rate = static_cast<float>(RealtimeClient::SerializationRate());
  const auto elapsed =
      static_cast<float>(RealtimeClient::NetTime() - *lastSerializeTime + *ping - static_cast<double>(dt));
  // A message of no age (a link without delay, or clocks that met exactly) would divide by zero: it is as fresh as
  // a message gets, so the object goes all the way to it.
  const float pull = *ping > 0.0 ? dt / static_cast<float>(*ping) : 1.0f;

  engine::Transform& t = transform();
  // With a last step of 1 unit, a rate of 10, dt 0.02 and elapsed 0.04: 0.1 * 50 * 0.04 puts the
  // target 0.2 units past syncPos.
  const Vector3 target = *syncPos + ((*syncPos - *lastSyncPos) / rate) * (1.0f / dt) * elapsed;
  // A rate of 0 makes the target infinite or NaN; the object then keeps its position.
  if (IsFinite(target)) {
    const Vector3 position = t.position();
    // With dt 0.02 and ping 0.1 the pull is 0.2, so 0.26 of the gap is covered in this frame. The
    // clamp prevents overshooting the target.
    t.SetPosition(position + (target - position) * Mathf::Clamp01(pull * 1.3f));
  }

  const Vector3 angles = PositiveEuler(*syncRot);
  const Vector3 targetAngles = angles + ((angles - PositiveEuler(*lastSyncRot)) / rate) * (1.0f / dt) * elapsed;
  if (IsFinite(targetAngles)) {
    t.SetRotation(Quaternion::Lerp(t.rotation(), Quaternion::Euler(targetAngles), Mathf::Clamp01(pull)));
  }
}
