#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "app/ordering/OrderableBehaviour.h"
#include "combat/match/DamageArgs.h"
#include "combat/match/HealthState.h"
#include "combat/match/INetworkView.h"
#include "combat/match/ITeamPlayerHandler.h"
#include "combat/match/TeamToken.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"

class HealthControllerFramework;
class PlayerController;

// Ties a character to its side and turns its health's deaths and comebacks into kill and respawn events.
class PlayerTeamController : public OrderableBehaviour {
  ENGINE_TYPE(PlayerTeamController, "Tarnvale.Gameplay.PlayerTeamController", OrderableBehaviour)

 public:
  PlayerTeamController() = default;

  engine::Event<::TeamToken> OnTeamTokenChanged;
  // Once per death: latched until the health leaves the dead state.
  engine::Event<DamageArgs> OnPlayerKilled;
  engine::Event<engine::Ref<PlayerTeamController>> OnPlayerRespawned;

  // Set in the template.
  engine::Ref<PlayerController> Player;
  engine::Ref<HealthControllerFramework> HealthController;

  engine::Ref<ITeamPlayerHandler> TeamPlayerHandler;

  void OrderedAwake() override;
  void OrderedStart() override;
  void OrderedOnDestroy() override;

  // Replaces the team handler by a new T on this object; `callback` hears its answer, then OnTeamTokenChanged is
  // raised with `token`.
  template<class T>
  void SetTeam(::TeamToken token, ITeamPlayerHandler::ResultCallback callback) {
    if (TeamPlayerHandler) TeamPlayerHandler->DestroyHandler();
    engine::Ref<T> handler = gameObject().AddComponent<T>();
    TeamPlayerHandler = engine::Ref<ITeamPlayerHandler>(handler);
    engine::Ref<PlayerTeamController> self(this);
    TeamPlayerHandler->SetTeam(token, [self, token, callback = std::move(callback)](TeamTokenResult result) {
      if (callback) callback(result);
      if (self) self->OnTeamTokenChanged.Invoke(token);
    });
  }

  // Remote-call entry: a kill reported by another client. Not latched.
  void RPC_TeamONDeathHandler(std::int32_t killerID);

  bool IsDeathLatched() const { return deathInvocted; }

 private:
  void HealthController_OnStateChange(HealthState newState, DamageArgs args);

  // The character's network view, found at start; none offline.
  engine::NonSerialized<engine::Ref<INetworkView>> m_NetworkView;
  engine::NonSerialized<bool> deathInvocted{false};
};
