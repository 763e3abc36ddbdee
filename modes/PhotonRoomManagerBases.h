/*
 * Gives the managers of an online match a common start: the engine's Start calls
 * InitializeTheGame, which derived classes fill in. The play manager splits this once more,
 * registering for callbacks first and then calling Initialize.
 */
#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "modes/PlayerPropertiesBase.h"
#include "modes/RoomPropertiesBase.h"
#include "services/realtime/NetworkView.h"
#include "services/realtime/RealtimeCallbacks.h"

class MatchManager;
class PlayerController;

// Base of the room-wide state managers of an online match.
class PhotonGameStateManagerBase : public services::realtime::RealtimeCallbacksBehaviour {
  ENGINE_TYPE(PhotonGameStateManagerBase, "PhotonGameStateManagerBase",
              services::realtime::RealtimeCallbacksBehaviour)

 public:
  PhotonGameStateManagerBase() = default;
  PhotonGameStateManagerBase(const PhotonGameStateManagerBase&) = default;

  void Start() override { InitializeTheGame(); }
  // Empty, so an override has no base work to call.
  virtual void InitializeTheGame() {}
  // Derived managers write room properties through this one virtual step, so an override can
  // change how they are written.
  virtual void UpdateRoomPro(RoomPropertiesBase& prop, services::realtime::Value value) {
    prop.SetRoomProp(std::move(value));
  }
};

// Base for managers that also hear of network instantiation. Derived classes put their set-up in
// Initialize.
class PhotonGamePlayManagerBase : public services::realtime::RealtimeCallbacksBehaviour,
                                  public services::realtime::IInstantiationCallback {
  ENGINE_TYPE(PhotonGamePlayManagerBase, "PhotonGamePlayManagerBase", services::realtime::RealtimeCallbacksBehaviour)

 public:
  PhotonGamePlayManagerBase() = default;
  PhotonGamePlayManagerBase(const PhotonGamePlayManagerBase&) = default;

  engine::Event<engine::Ref<PlayerController>> OnLocalPlayrInstantiated;

  engine::Ref<MatchManager> MatchLogic() const { return m_MatchLogic; }

  void Start() override { InitializeTheGame(); }
  // An override must call this version, or the object is not registered for callbacks and
  // Initialize does not run.
  virtual void InitializeTheGame();
  virtual void Initialize() {}
  void OnPhotonInstantiate(const services::realtime::MessageInfo&) override {}

 protected:
  // Left for derived classes to assign; until then MatchLogic() returns an unset reference.
  engine::Ref<MatchManager> m_MatchLogic;
};

// Publishes a "Test" player property from a scene button and logs every change it hears.
class PlayerProperitiesTestScript : public engine::Behaviour {
  ENGINE_TYPE(PlayerProperitiesTestScript, "PlayerProperitiesTestScript", engine::Behaviour)

 public:
  static constexpr const char* kTestKey = "Test";

  PlayerProperitiesTestScript() = default;
  PlayerProperitiesTestScript(const PlayerProperitiesTestScript&) = default;

  void Start() override;
  void AddValue();

 private:
  // Null until Start has run, which is why AddValue checks it.
  engine::NonSerialized<std::shared_ptr<PlayerPropertiesBase>> m_Prop;
};
