/*
 * Assembles a networked character in code and runs it on two clients that share a simulated room.
 * The constructor adds both clients, takes them into the room one after the other and lets the
 * network settle, so a test starts with a connected pair. Spawn then creates a character on one
 * client, waits for its copy on the other, and gives both copies weapons, a skin and a place in
 * their client's round. A test looks at either copy through CopyOf inside that client's Context,
 * and advances the rig to let changes cross.
 */
#pragma once

// Two game clients and the room server on the lockstep network, in one room, each running a round; a networked
// character template with the online movement, shot, health, death and team components, and helpers to spawn it
// on one client and find its copy on the other.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ordering/BehaviourExecutionManager.h"
#include "app/settings/PlayerSharedSettings.h"
#include "combat/player/PlayerController.h"
#include "combat/presentation/PlayerSkinAttributes.h"
#include "combat/presentation/PlayerSkinController.h"
#include "combat/presentation/RagDollController.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "combat/weapons/PlayerWeaponEventsWrapper.h"
#include "combat/weapons/WeaponController.h"
#include "content/weapons/WeaponTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/motor/testing/FakeCharacterMotor.h"
#include "modes/HandleWeaponNetwrking.h"
#include "modes/NetworkDeathHandlerFramwork.h"
#include "modes/NetworkHealthHandlerFramwork.h"
#include "modes/PhotonTransformSyncronization.h"
#include "modes/PlayerPhotonNetworkController.h"
#include "modes/TeamPlayerHandler_Photon.h"
#include "services/realtime/NetworkView.h"
#include "services/realtime/RealtimeClient.h"
#include "tests/support/RealtimeLockstep.h"
#include "tests/support/TestMatchController.h"

namespace net_character_test {

using services::realtime::MessageInfo;
using services::realtime::NetworkView;
using services::realtime::RealtimeClient;
using services::realtime::RemoteCallTable;

inline const char* const kCharacter = "Tests/NetCharacter";
inline const char* const kBox = "Tests/NetBox";
inline const char* const kSkin = "Tests/NetRagdollSkin";
// Three units out from the character at chest height: beyond the offline push, within the online one.
inline const engine::Vector3 kBone(3.0f, 1.0f, 0.0f);

// Counts the respawns a copy heard, next to the death handler that answers them.
class RespawnCounter : public engine::Behaviour, public services::realtime::IRemoteCallReceiver {
  ENGINE_TYPE(RespawnCounter, "Tests.RespawnCounter", engine::Behaviour)

 public:
  engine::NonSerialized<int> heard{0};
  const RemoteCallTable& RemoteCalls() const override {
    // Built on the first call and shared by all counters. The name must match the remote call that
    // is sent, or nothing is counted.
    static const RemoteCallTable table = RemoteCallTable().Add("RPC_HandleRespawn", &RespawnCounter::Heard);
    return table;
  }
  // The argument is taken to fit the call; its value does not matter, as an arrival counts as one.
  void Heard(bool) { *heard += 1; }
};

// The networked character as a template carries it, on a stand-in motor; the character stream is its one observed
// component.
inline void BuildCharacter(engine::GameObject& root) {
  // Components are added before they are wired, so each reference set below points at something
  // already on the object.
  engine::Ref<NetworkView> view = root.AddComponent<NetworkView>();
  view->OwnershipTransfer = services::realtime::OwnershipOption::Takeover;
  engine::Ref<engine::FakeCharacterMotor> motor = root.AddComponent<engine::FakeCharacterMotor>();
  engine::Ref<NetworkHealthHandlerFramwork> health = root.AddComponent<NetworkHealthHandlerFramwork>();
  engine::Ref<PlayerTeamController> team = root.AddComponent<PlayerTeamController>();
  engine::Ref<PlayerController> player = root.AddComponent<PlayerController>();
  player->Motor = engine::Ref<engine::ICharacterMotor>(motor);
  // The same settings whose gravity AddClient sets to zero.
  player->SharedSettings = PlayerSharedSettings::Instance();
  engine::Ref<engine::GameObject> meshRoot = engine::GameObject::Create("MeshRoot");
  meshRoot->transform().SetParent(root.transform(), false);
  player->MeshRoot = meshRoot->transform();
  team->Player = player;
  team->HealthController = health;
  engine::Ref<PlayerInventoryController> inventory = root.AddComponent<PlayerInventoryController>();
  inventory->Player = player;
  player->PlayerInventory = engine::Ref<IPlayerInventory>(inventory);
  engine::Ref<PlayerWeaponEventsWrapper> relay = root.AddComponent<PlayerWeaponEventsWrapper>();
  relay->PlayerInventory = inventory;
  engine::Ref<PlayerSkinController> skin = root.AddComponent<PlayerSkinController>();
  skin->Player = player;
  // Spawn loads the skin itself on both clients, so none should load at start.
  skin->forceLoadSkinAtStart = false;
  engine::Ref<NetworkDeathHandlerFramwork> death = root.AddComponent<NetworkDeathHandlerFramwork>();
  death->HealthController = health;
  death->Player = player;
  death->PlayerInventory = inventory;
  death->SkinsController = skin;
  engine::Ref<PlayerPhotonNetworkController> sync = root.AddComponent<PlayerPhotonNetworkController>();
  view->ObservedComponents.push_back(engine::Ref<engine::Component>(sync));
  root.AddComponent<HandleWeaponNetwrking>();
  root.AddComponent<RespawnCounter>();
  // Replaces the whole list, in the order team, player, event relay, death, skin. A template that
  // extends this one has to append to the list; assigning it again would drop these five.
  root.AddComponent<BehaviourExecutionManager>()->MutableBehaviours() = {
      engine::Ref<OrderableBehaviour>(team), engine::Ref<OrderableBehaviour>(player),
      engine::Ref<OrderableBehaviour>(relay), engine::Ref<OrderableBehaviour>(death),
      engine::Ref<OrderableBehaviour>(skin)};
}

// The smallest networked object: a view that observes a transform stream, with no character on it.
inline void BuildBox(engine::GameObject& root) {
  engine::Ref<NetworkView> view = root.AddComponent<NetworkView>();
  view->ObservedComponents.push_back(engine::Ref<engine::Component>(root.AddComponent<PhotonTransformSyncronization>()));
}

// A skin whose ragdoll is one bone.
inline void BuildSkin(engine::GameObject& root) {
  engine::Ref<PlayerSkinAttributes> skin = root.AddComponent<PlayerSkinAttributes>();
  // One animator serves both the skin and its ragdoll, which receives the same reference below.
  skin->Animator = root.AddComponent<engine::Animator>();
  engine::Ref<RagDollController> ragdoll = root.AddComponent<RagDollController>();
  engine::Ref<engine::GameObject> bone = engine::GameObject::Create("Bone");
  bone->transform().SetParent(root.transform(), false);
  bone->transform().SetLocalPosition(kBone);
  ragdoll->rigidbodies.push_back(bone->AddComponent<engine::Rigidbody>());
  engine::Ref<engine::BoxCollider> box = bone->AddComponent<engine::BoxCollider>();
  box->SetSize(engine::Vector3(0.4f, 0.4f, 0.4f));
  ragdoll->colliders.push_back(engine::Ref<engine::Collider>(box));
  ragdoll->ragdollAnimator = skin->Animator;
  skin->RagdollController = ragdoll;
}

// One client's copy of a character.
struct Copy {
  // Empty, like the other references, in the Copy that CopyOf returns for an unknown view. The
  // methods below follow it without a check, so test it first when the character may be missing.
  engine::Ref<engine::GameObject> object;
  engine::Ref<PlayerController> player;
  engine::Ref<NetworkHealthHandlerFramwork> health;
  engine::Ref<NetworkDeathHandlerFramwork> death;
  engine::Ref<PlayerInventoryController> inventory;
  engine::Ref<PlayerPhotonNetworkController> sync;
  engine::Ref<HandleWeaponNetwrking> shots;
  engine::Ref<RespawnCounter> respawns;
  std::vector<engine::Ref<WeaponController>> weapons;
  engine::Ref<WeaponController> utility;

  engine::Vector3 Position() const { return object->transform().position(); }
  // Needs a loaded skin, as it goes through the current one; Spawn has requested it on both
  // clients.
  RagDollController& Ragdoll() const {
    return *(*object->GetComponent<PlayerSkinController>()->CurrentSkin)->RagdollController;
  }
  int StateIndex() const { return player->States().GetCurrentStateIndex(); }
};

class NetworkedCharacterTest : public ::testing::Test {
 protected:
  // Ids follow the order of the AddClient calls. Client 0 also enters first, so it creates the
  // room and client 1 joins it.
  static constexpr int kOwner = 0;
  static constexpr int kOther = 1;

  test_support::RealtimeLockstep rig;
  std::vector<std::unique_ptr<test_support::RunningRound>> rounds;

  // Both clients exist before either connects, and Enter waits until one is in the room before the
  // next begins. The closing run gives the first client time to learn of the second.
  NetworkedCharacterTest() {
    for (int id = 0; id < 2; ++id) AddClient();
    for (int id = 0; id < 2; ++id) Enter(id);
    rig.Run(0.5);
  }
  ~NetworkedCharacterTest() override {
    // Rounds must end in the Context they were created in. Left to the vector's own destructor,
    // they would be destroyed outside their client's Context.
    for (std::size_t i = rounds.size(); i-- > 0;) {
      rig.In(static_cast<int>(i), [&] { rounds[i].reset(); });
    }
  }

  template<class F>
  decltype(auto) In(int id, F&& f) {
    return rig.In(id, std::forward<F>(f));
  }

  void AddClient() {
    // The one-way delay is 50 ms, so what one client sends takes at least 100 ms to reach the
    // other by way of the server.
    const int id = rig.AddClient({0.05, 0, true});
    In(id, [&] {
      engine::Templates::Register(kCharacter, BuildCharacter);
      engine::Templates::Register(kBox, BuildBox);
      engine::Templates::Register(kSkin, BuildSkin);
      RealtimeClient::SetNickName("player" + std::to_string(id));
      services::realtime::AuthenticationValues auth;
      auth.AddAuthParameter("username", "user" + std::to_string(id));
      auth.AddAuthParameter("token", "token" + std::to_string(id));
      RealtimeClient::SetAuth(auth);
      // The stand-in motor finds no ground: without gravity the characters stand where they are put.
      PlayerSharedSettings::Instance()->Gravity = engine::Vector3::zero();
      // Created inside In so that the round belongs to this client; the order of the calls makes
      // its index the client id.
      rounds.push_back(std::make_unique<test_support::RunningRound>());
    });
  }

  void Enter(int id) {
    In(id, [] {
      services::realtime::RealtimeSettings s;
      s.AppVersion = "1.0";
      // A failed assertion leaves just the lambda; Enter itself stops at the wait below, which
      // times out without a connection.
      ASSERT_TRUE(RealtimeClient::Connect(s));
    });
    ASSERT_TRUE(rig.RunUntil([&] { return In(id, [] { return RealtimeClient::IsReady(); }); }));
    In(id, [] { ASSERT_TRUE(RealtimeClient::JoinOrCreateRoom("arena")); });
    ASSERT_TRUE(rig.RunUntil([&] { return In(id, [] { return RealtimeClient::InRoom(); }); }));
  }

  // Collects the components but leaves weapons and utility empty. The overload that takes a view
  // id fills those from the inventory.
  static Copy CopyOf(const engine::Ref<engine::GameObject>& object) {
    Copy c;
    c.object = object;
    c.player = object->GetComponent<PlayerController>();
    c.health = object->GetComponent<NetworkHealthHandlerFramwork>();
    c.death = object->GetComponent<NetworkDeathHandlerFramwork>();
    c.inventory = object->GetComponent<PlayerInventoryController>();
    c.sync = object->GetComponent<PlayerPhotonNetworkController>();
    c.shots = object->GetComponent<HandleWeaponNetwrking>();
    c.respawns = object->GetComponent<RespawnCounter>();
    return c;
  }

  // Two rifles and a grenade thrower, slot 0 equipped, as the item spawner hands them out on every client.
  static void Arm(Copy& c) {
    engine::Ref<engine::Transform> at = c.object->transform();
    // Two instances of one template, so slots 0 and 1 hold separate weapons of the same kind.
    for (int i = 0; i < 2; ++i) {
      c.weapons.push_back(
          engine::Instantiate(engine::Templates::Get(WeaponTemplates::AssaultRifle), at)->GetComponent<WeaponController>());
    }
    c.utility =
        engine::Instantiate(engine::Templates::Get(WeaponTemplates::GrenadeThrower), at)->GetComponent<WeaponController>();
    c.inventory->SetItems(engine::Ref<InventoryItem>(c.weapons[0]), engine::Ref<InventoryItem>(c.weapons[1]),
                          engine::Ref<InventoryItem>(c.utility));
    // Equipping picks from the slots, so it follows SetItems.
    c.inventory->Equip(0);
  }

  // A character of client `owner` at `at`, armed and registered on both clients (team 1, a human); its view id.
  int Spawn(int owner, const engine::Vector3& at = engine::Vector3(0, 0, 0)) {
    // The view id is what the clients share: each finds its own copy by it. Zero means that the
    // spawn failed.
    const int viewId = In(owner, [&] {
      engine::Ref<engine::GameObject> go =
          RealtimeClient::Instantiate(kCharacter, at, engine::Quaternion::identity());
      return go ? go->GetComponent<NetworkView>()->ViewID() : 0;
    });
    EXPECT_NE(viewId, 0);
    const int other = owner == kOwner ? kOther : kOwner;
    // The owner has its copy as soon as Instantiate returns, so just the other client is waited
    // for.
    EXPECT_TRUE(rig.RunUntil([&] { return In(other, [&] { return static_cast<bool>(RealtimeClient::GetView(viewId)); }); }));
    // Weapons and skin are set up locally on each client rather than received, so both copies go
    // through the same steps.
    for (int id = 0; id < 2; ++id) {
      In(id, [&] {
        Copy c = CopyOf(viewId);
        Arm(c);
        c.object->GetComponent<PlayerSkinController>()->LoadSkin(engine::Templates::Get<PlayerSkinAttributes>(kSkin));
        // The last argument is what differs between the clients: with owner 0 it is true on client
        // 0 and false on client 1.
        rounds[static_cast<std::size_t>(id)]->Register(*c.player, 1, viewId, false, id == owner);
      });
    }
    rig.Tick();
    return viewId;
  }

  // Inside a client's Context.
  static Copy CopyOf(int viewId) {
    engine::Ref<NetworkView> view = RealtimeClient::GetView(viewId);
    if (!view) return {};
    Copy c = CopyOf(engine::Ref<engine::GameObject>(&view->gameObject()));
    // Read from the inventory at each call, so a Copy shows the slots as they were when it was
    // taken. Take a new one after the items change.
    for (const engine::Ref<InventoryItem>& slot : c.inventory->Slots()) {
      c.weapons.push_back(slot.As<WeaponController>());
    }
    c.utility = c.inventory->GetUtility().As<WeaponController>();
    return c;
  }
};

}  // namespace net_character_test
