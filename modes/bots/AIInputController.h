#pragma once

#include <memory>
#include <vector>

#include "combat/player/InputControllerBase.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "modes/bots/AIProcessorBase.h"
#include "modes/bots/AIProfile.h"
#include "services/realtime/NetworkView.h"
#include "services/realtime/RealtimeCallbacks.h"
#include "toolkit/events/CachedAction.h"

// A bot's feeder: on the one client that holds the bot's network object it asks its movement and aiming
// processors for their outputs every frame and feeds them to the character like the touch controls would.
class AIInputController : public InputControllerBase, public services::realtime::RealtimeCallbacks {
  ENGINE_TYPE(AIInputController, "AIInputController", InputControllerBase)

 public:
  static constexpr const char* kFreezeMovement = "Freeze Movement";
  static constexpr const char* kFreezeShooting = "Freeze Shooting";

  AIInputController() = default;
  AIInputController(const AIInputController&) = default;

  // A late subscriber hears the last profile at once.
  engine::NonSerialized<Quorbit::Utilities::CachedActions::CachedAction<AIProfile>> OnProfileChanged;
  AIProfile Profile;

  void SetAIProfile(AIProfile profile);

  // On the holding client only: new processors, and the character takes input.
  void Initialize();
  // Stops the processors; the character stops taking input. The stopped processors stay referenced.
  void Uninitialize();

  template<class T>
  std::shared_ptr<T> ActivateMovementType() {
    std::shared_ptr<T> next = AIExtensions::CloneTo<T>(*m_Movement, engine::Ref<AIInputController>(this));
    m_Processors->push_back(next);
    return next;
  }
  template<class T>
  std::shared_ptr<T> ActivateAimingType() {
    std::shared_ptr<T> next = AIExtensions::CloneTo<T>(*m_Aiming, engine::Ref<AIInputController>(this));
    m_Processors->push_back(next);
    return next;
  }

  const std::shared_ptr<AIMovementProcessorBase>& Movement() const { return *m_Movement; }
  const std::shared_ptr<AIAimingProcessorBase>& Aiming() const { return *m_Aiming; }
  const std::vector<std::shared_ptr<AIProcessorBase>>& Processors() const { return *m_Processors; }
  engine::Ref<services::realtime::NetworkView> PV();
  // This client holds the bot's network object (offline: always).
  bool IsOwnedLocally();

  void OrderedStart() override;
  void OrderedUpdate() override;
  void OrderedOnEnable() override;
  void OrderedOnDisable() override;
  void OrderedOnDestroy() override;

  void OnOwnershipRequest(const engine::Ref<services::realtime::NetworkView>& targetView,
                          const services::realtime::PlayerRef& requestingPlayer) override;
  void OnOwnershipTransfered(const engine::Ref<services::realtime::NetworkView>& targetView,
                             const services::realtime::PlayerRef& previousOwner) override;
  void OnOwnershipTransferFailed(const engine::Ref<services::realtime::NetworkView>& targetView,
                                 const services::realtime::PlayerRef& senderOfFailedRequest) override;

 private:
  void SetControllable(bool value);

  engine::NonSerialized<engine::Ref<services::realtime::NetworkView>> m_PV;
  engine::NonSerialized<std::shared_ptr<AIMovementProcessorBase>> m_Movement;
  engine::NonSerialized<std::shared_ptr<AIAimingProcessorBase>> m_Aiming;
  engine::NonSerialized<std::vector<std::shared_ptr<AIProcessorBase>>> m_Processors;
};
