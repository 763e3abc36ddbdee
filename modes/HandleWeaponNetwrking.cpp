/*
 * Carries weapon fire between the clients' copies of one character. On the sending side, events
 * from PlayerWeaponEventsWrapper reach the shoot handlers, which pack origin and direction into a
 * remote call through Send. On the receiving side, RPCShoot and RPCUtility fire the copy's own
 * weapon with a delay computed from the message's age. The equip handlers keep the current weapon
 * and utility that those receivers fire. Awake has to run first, since it finds the components and
 * makes the subscriptions all of this rests on.
 */
#include "modes/HandleWeaponNetwrking.h"

#include <typeinfo>
#include <utility>

#include "combat/weapons/PlayerInventoryController.h"
#include "combat/weapons/PlayerWeaponEventsWrapper.h"
#include "combat/weapons/WeaponController.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "services/realtime/RealtimeClient.h"

using services::realtime::MessageInfo;
using services::realtime::RealtimeClient;
using services::realtime::Value;
using services::realtime::ValueArray;

void HandleWeaponNetwrking::Awake() {
  *m_PlayerInventoryController = GetComponent<PlayerInventoryController>();
  *m_PlayerWeaponEnventsWrapper = GetComponent<PlayerWeaponEventsWrapper>();
  PlayerWeaponEventsWrapper* relay = m_PlayerWeaponEnventsWrapper->TryGet();
  // Without the events component nothing is subscribed, so this object sends no shots by itself,
  // though direct calls to the public methods still work.
  if (relay == nullptr) return;
  relay->OnWeaponShoot.Subscribe(this, &HandleWeaponNetwrking::M_PlayerWeaponEnventsWrapper_OnWeaponShoot);
  relay->OnUtilityShoot.Subscribe(this, &HandleWeaponNetwrking::M_PlayerWeaponEnventsWrapper_OnUtilityShoot);
  relay->OnWeaponEquipped.Subscribe(this, &HandleWeaponNetwrking::M_PlayerInventoryController_OnItemEquipped);
  relay->OnUtilityEquipped.Subscribe(this, &HandleWeaponNetwrking::M_PlayerWeaponEnventsWrapper_OnUtilityEquipped);
}

// Must mirror the four subscriptions in Awake; one left out here would keep calling a disabled
// component.
void HandleWeaponNetwrking::OnDisable() {
  PlayerWeaponEventsWrapper* relay = m_PlayerWeaponEnventsWrapper->TryGet();
  if (relay == nullptr) return;
  relay->OnWeaponShoot.Unsubscribe(this, &HandleWeaponNetwrking::M_PlayerWeaponEnventsWrapper_OnWeaponShoot);
  relay->OnUtilityShoot.Unsubscribe(this, &HandleWeaponNetwrking::M_PlayerWeaponEnventsWrapper_OnUtilityShoot);
  relay->OnWeaponEquipped.Unsubscribe(this, &HandleWeaponNetwrking::M_PlayerInventoryController_OnItemEquipped);
  relay->OnUtilityEquipped.Unsubscribe(this, &HandleWeaponNetwrking::M_PlayerWeaponEnventsWrapper_OnUtilityEquipped);
}

const services::realtime::RemoteCallTable& HandleWeaponNetwrking::RemoteCalls() const {
  // Built on the first call and shared by all instances. The names must match the strings given to
  // Send, since a call is found by its name.
  static const services::realtime::RemoteCallTable table = services::realtime::RemoteCallTable()
                                                               .Add("RPCShoot", &HandleWeaponNetwrking::RPCShoot)
                                                               .Add("RPCUtility", &HandleWeaponNetwrking::RPCUtility);
  return table;
}

void HandleWeaponNetwrking::M_PlayerInventoryController_OnItemEquipped(engine::Ref<WeaponController> item) {
  // Firearms only: the turret and other derived weapons never become the current weapon here.
  const WeaponController* weapon = item.TryGet();
  // typeid compares the exact dynamic type, where a dynamic_cast would also accept derived
  // weapons. The null test has to come first, because typeid on a dereferenced null pointer
  // throws. An item that fails the test leaves the previous weapon current.
  if (weapon != nullptr && typeid(*weapon) == typeid(WeaponController)) *m_CurruntWeaponController = item;
}

void HandleWeaponNetwrking::M_PlayerWeaponEnventsWrapper_OnUtilityEquipped(engine::Ref<WeaponController> weapon) {
  // A null reference keeps the last utility, and unlike the weapon handler this one accepts
  // derived types.
  if (weapon) *m_CurruntUtilityController = weapon;
}

void HandleWeaponNetwrking::M_PlayerWeaponEnventsWrapper_OnWeaponShoot(engine::Ref<WeaponController> /*weapon*/,
                                                                      engine::Vector3 origin,
                                                                      engine::Vector3 direction) {
  PlayerInventoryController* inventory = m_PlayerInventoryController->TryGet();
  // The slot travels with the shot so that the receiver can select the same weapon; without an
  // inventory slot 0 is sent.
  HandleShootingOverNetwork(origin, direction, inventory != nullptr ? inventory->ActiveSlotIndex() : 0);
}

void HandleWeaponNetwrking::M_PlayerWeaponEnventsWrapper_OnUtilityShoot(engine::Ref<WeaponController> /*weapon*/,
                                                                       engine::Vector3 origin,
                                                                       engine::Vector3 direction) {
  HandleUtilityOverNetwork(origin, direction);
}

void HandleWeaponNetwrking::Send(const char* name, ValueArray args) {
  // Offline there is nobody to tell.
  engine::Ref<services::realtime::NetworkView> view = GetComponent<services::realtime::NetworkView>();
  if (!view || !RealtimeClient::InRoom()) return;
  // Others leaves out the sender, whose own weapon has already fired this shot.
  view->RpcWithArgs(name, services::realtime::RpcTarget::Others, std::move(args));
}

void HandleWeaponNetwrking::HandleShootingOverNetwork(engine::Vector3 origin, engine::Vector3 direction,
                                                      std::int32_t slotIndex) {
  // Order and types must match the parameters of RPCShoot: two vectors, then an int. Change both
  // ends together.
  Send("RPCShoot", ValueArray{Value(origin), Value(direction), Value(static_cast<int>(slotIndex))});
}

void HandleWeaponNetwrking::HandleUtilityOverNetwork(engine::Vector3 origin, engine::Vector3 direction) {
  Send("RPCUtility", ValueArray{Value(origin), Value(direction)});
}

float HandleWeaponNetwrking::LagDelay(const MessageInfo& info) {
  // With a fixed step of 0.02 s, a send rate of 30 and a message 0.1 s old, this gives 0.02 + 0.1
  // * 30 * 0.02 = 0.08 s; a message of age zero still gets one step. The sum is done in double and
  // narrowed at the end, because the network clock can be large compared with the ages measured.
  const double step = engine::Time::fixedDeltaTime();
  const double age = RealtimeClient::NetTime() - info.SendTime;
  return static_cast<float>(step + age * static_cast<double>(RealtimeClient::SendRate()) * step);
}

void HandleWeaponNetwrking::RPCShoot(engine::Vector3 origin, engine::Vector3 direction, int slotIndex,
                                     const MessageInfo& info) {
  // Equipping comes before the current weapon is read, so a weapon change it triggers at once
  // already applies to this shot; in the other order the shot could come from the previous weapon.
  if (PlayerInventoryController* inventory = m_PlayerInventoryController->TryGet()) inventory->Equip(slotIndex);
  WeaponController* weapon = m_CurruntWeaponController->TryGet();
  // A shot can arrive before any plain WeaponController has been equipped on this copy; it is then
  // dropped with a warning, not kept for later.
  if (weapon == nullptr) {
    engine::Log::Warning("HandleWeaponNetwrking: a shot arrived for a character without a weapon");
    return;
  }
  weapon->EXTERNAL_Shoot(origin, direction, LagDelay(info));
}

void HandleWeaponNetwrking::RPCUtility(engine::Vector3 origin, engine::Vector3 direction, const MessageInfo& info) {
  // No slot is sent for utilities, so the throw uses the utility last equipped on this copy.
  WeaponController* utility = m_CurruntUtilityController->TryGet();
  if (utility == nullptr) {
    engine::Log::Warning("HandleWeaponNetwrking: a utility throw arrived for a character without a utility");
    return;
  }
  utility->EXTERNAL_Shoot(origin, direction, LagDelay(info));
}
