#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "modes/PlayerPropertiesBase.h"
#include "modes/RoomPropertiesBase.h"
#include "services/realtime/NetworkView.h"
#include "services/realtime/RealtimeCallbacks.h"

class AIInputController;
struct AIProfile;
class PlayerController;
class PlayerInventoryController;
class PlayerInventoryItemSpawner;
class PlayerSkinController;
class PlayerWeaponEventsWrapper;

// On every networked character, on every client: the character's loadout ("wp" + view id, so every copy shows the
// same skin and items), its kill count ("sc" + view id, counted on the master) and its owner's "level loaded" flag
// ("LL"), from which the master learns that every player's scene is running with characters in it.
class PlayerPropController : public services::realtime::RealtimeCallbacksBehaviour {
  ENGINE_TYPE(PlayerPropController, "PlayerPropController", services::realtime::RealtimeCallbacksBehaviour)

 public:
  static constexpr const char* kWeaponsKey = "wp";
  static constexpr const char* kScoreKey = "sc";
  static constexpr const char* kLevelLoadedKey = "LL";
  static constexpr int kLoadoutDelayFrames = 3;

  PlayerPropController() = default;
  PlayerPropController(const PlayerPropController&) = default;

  // Raised on the master whenever it finds every player of the room with "LL" true.
  inline static engine::PerContext<engine::Event<>> OnAllPlayerLoaded{engine::Event<>(engine::startsWithEmptyHandler)};
  static bool IsAllPlayerLoaded() { return *m_PlayersLoaded; }
  // A new match's scene starts from "not all loaded".
  static void ResetPlayersLoaded() { *m_PlayersLoaded = false; }

  engine::NonSerialized<engine::Ref<PlayerInventoryController>> m_PlayerInventoryController;
  engine::NonSerialized<engine::Ref<PlayerInventoryItemSpawner>> m_PlayerInventoryItemSpawner;
  engine::NonSerialized<engine::Ref<PlayerSkinController>> m_PlayerSkinController;
  engine::NonSerialized<engine::Ref<PlayerWeaponEventsWrapper>> m_PlayerWeaponEnventsWrapper;
  engine::NonSerialized<engine::Ref<PlayerController>> m_PlayerController;
  engine::NonSerialized<std::shared_ptr<RoomPropertiesBase>> playerWeaponsRoomProps;
  engine::NonSerialized<std::shared_ptr<RoomPropertiesBase>> playerScoreRoomProps;
  engine::NonSerialized<std::shared_ptr<PlayerPropertiesBase>> loadLevel;
  engine::NonSerialized<int> localScore{0};

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  int ViewID() const;
  // [skin, first weapon, second weapon, utility] as indexes of the item-template lists; applied at once, again
  // three frames later, and then published for the other copies.
  void PublishLoadout(int skin, int weapon1, int weapon2, int utility);

  // A bot this client runs: a random skin and the profile's weapons.
  void OnAIProfileFetched(AIProfile profile);

  void OnWeaponDataRoomPropertiesChanged(const services::realtime::Properties& changed);
  void OnScoreDataRoomPropertiesChanged(const services::realtime::Properties& changed);
  static void HandlePlayerScore(int viewID, int newScore);
  // Master: one more kill for this character, published.
  void AddScore();

  void OnPlayerPropertiesUpdate(const services::realtime::PlayerRef& target,
                                const services::realtime::Properties& changed) override;
  void OnPlayerLeftRoom(const services::realtime::PlayerRef& otherPlayer) override;
  void OnMasterClientSwitched(const services::realtime::PlayerRef& newMasterClient) override;
  void MasterHandleCheckAllPlayerIn();

 private:
  void ApplyLoadout(int skin, int weapon1, int weapon2, int utility);
  void SetupLocalHumanLoadout();

  inline static engine::PerContext<bool> m_PlayersLoaded;
  engine::NonSerialized<engine::Ref<services::realtime::NetworkView>> m_View;
};
