#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "services/realtime/NetworkView.h"

class PlayerInventoryController;
class PlayerWeaponEventsWrapper;
class WeaponController;

// Sends the shots and utility throws of the character this client drives to the other clients, and replays the
// ones it receives on its copy, with the projectiles advanced by the message's travel time. Hits are found by every
// client's own projectiles.
class HandleWeaponNetwrking : public engine::Behaviour, public services::realtime::IRemoteCallReceiver {
  ENGINE_TYPE(HandleWeaponNetwrking, "HandleWeaponNetwrking", engine::Behaviour)

 public:
  HandleWeaponNetwrking() = default;

  // Subscribes once; a component disabled and enabled again stays without its subscriptions.
  void Awake() override;
  void OnDisable() override;

  const services::realtime::RemoteCallTable& RemoteCalls() const override;

  void HandleShootingOverNetwork(engine::Vector3 origin, engine::Vector3 direction, std::int32_t slotIndex);
  void HandleUtilityOverNetwork(engine::Vector3 origin, engine::Vector3 direction);
  // Receivers of "RPCShoot" and "RPCUtility".
  void RPCShoot(engine::Vector3 origin, engine::Vector3 direction, int slotIndex,
                const services::realtime::MessageInfo& info);
  void RPCUtility(engine::Vector3 origin, engine::Vector3 direction, const services::realtime::MessageInfo& info);

  // Fixed step + age * send rate * fixed step, in seconds.
  static float LagDelay(const services::realtime::MessageInfo& info);

  engine::Ref<WeaponController> CurrentWeapon() const { return *m_CurruntWeaponController; }
  engine::Ref<WeaponController> CurrentUtility() const { return *m_CurruntUtilityController; }

 private:
  void M_PlayerInventoryController_OnItemEquipped(engine::Ref<WeaponController> item);
  void M_PlayerWeaponEnventsWrapper_OnUtilityEquipped(engine::Ref<WeaponController> weapon);
  void M_PlayerWeaponEnventsWrapper_OnWeaponShoot(engine::Ref<WeaponController> weapon, engine::Vector3 origin,
                                                  engine::Vector3 direction);
  void M_PlayerWeaponEnventsWrapper_OnUtilityShoot(engine::Ref<WeaponController> weapon, engine::Vector3 origin,
                                                   engine::Vector3 direction);
  void Send(const char* name, services::realtime::ValueArray args);

  engine::NonSerialized<engine::Ref<PlayerInventoryController>> m_PlayerInventoryController;
  engine::NonSerialized<engine::Ref<PlayerWeaponEventsWrapper>> m_PlayerWeaponEnventsWrapper;
  engine::NonSerialized<engine::Ref<WeaponController>> m_CurruntWeaponController;
  engine::NonSerialized<engine::Ref<WeaponController>> m_CurruntUtilityController;
};
