/*
 * Builds a character's movement states on demand and translates between state objects and integer
 * indexes. The named getters and GetStateFromIndex share the same cached slots, so a state looked
 * up by index is the very object its getter returns. The switch and the cast chain in IndexOf must
 * keep the same order, or an index taken from one state would select another.
 */
#include "combat/player/PlayerStatesFactory.h"

#include "combat/player/PlayerController.h"

namespace {

template<class T>
std::shared_ptr<T> Cached(std::shared_ptr<T>& slot, const engine::Ref<PlayerController>& ctx) {
  // The slot is a reference to the factory's own field, so the first call fills it and later calls
  // ignore ctx.
  if (!slot) slot = std::make_shared<T>(ctx);
  return slot;
}

}  // namespace

std::shared_ptr<PlayerState_InActive> PlayerStatesFactory::InActive() { return Cached(_inActiveState, _ctx); }
std::shared_ptr<PlayerState_Idle> PlayerStatesFactory::Idle() { return Cached(_idleState, _ctx); }
std::shared_ptr<PlayerState_Moving> PlayerStatesFactory::Moving() { return Cached(_movingState, _ctx); }
std::shared_ptr<PlayerState_Dash> PlayerStatesFactory::Dash() { return Cached(_dashState, _ctx); }
std::shared_ptr<PlayerState_Knockback> PlayerStatesFactory::Knockback() { return Cached(_knockbackState, _ctx); }
std::shared_ptr<PlayerState_Dead> PlayerStatesFactory::Dead() { return Cached(_deadState, _ctx); }

int PlayerStatesFactory::GetCurrentStateIndex() const {
  PlayerController* ctx = _ctx.TryGet();
  if (ctx == nullptr) return -1;
  return IndexOf(ctx->CurrentState().get());
}

std::shared_ptr<PlayerStateBase> PlayerStatesFactory::GetStateFromIndex(int index) {
  switch (index) {
    case 0: return InActive();
    case 1: return Idle();
    case 2: return Moving();
    case 3: return Dash();
    case 4: return Knockback();
    case 5: return Dead();
    default: return nullptr;
  }
}

// The first matching cast wins, so a class derived from a listed state reports that base's index
// unless it is tested earlier.
int PlayerStatesFactory::IndexOf(const PlayerStateBase* state) {
  if (state == nullptr) return -1;
  if (dynamic_cast<const PlayerState_InActive*>(state) != nullptr) return 0;
  if (dynamic_cast<const PlayerState_Idle*>(state) != nullptr) return 1;
  if (dynamic_cast<const PlayerState_Moving*>(state) != nullptr) return 2;
  if (dynamic_cast<const PlayerState_Dash*>(state) != nullptr) return 3;
  if (dynamic_cast<const PlayerState_Knockback*>(state) != nullptr) return 4;
  if (dynamic_cast<const PlayerState_Dead*>(state) != nullptr) return 5;
  return -1;
}
