#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

class PlayerController;
class PlayerTeamProfile;

// What the match layer reads of a character. PlayerController implements it; the hub, teams and health reach the
// character only through it (GetComponent<IPlayerCharacter>, or a Ref<PlayerController>'s object cast to it).
class IPlayerCharacter {
 public:
  // The movement states by their network index.
  static constexpr int NoStateIndex = -1;
  static constexpr int InActiveStateIndex = 0;
  static constexpr int DeadStateIndex = 5;

  virtual ~IPlayerCharacter() = default;

  // The character's shared profile, made on first use.
  virtual std::shared_ptr<PlayerTeamProfile> PlayerSharedData() = 0;
  // The character itself as its class; null for a stand-in that is not one.
  virtual engine::Ref<PlayerController> AsPlayerController() = 0;
  // Raised with every OnPlayerStateChanged, with the network indexes of the last and the current state
  // (0 InActive, 1 Idle, 2 Moving, 3 Dash, 4 Knockback, 5 Dead; -1 when there was none).
  virtual engine::Event<int, int>& OnPlayerStateIndexChanged() = 0;
};

// The character behind an engine reference (a Ref<PlayerController>, a component); null when none or dead.
IPlayerCharacter* AsPlayerCharacter(const engine::RefBase& ref);
// A component's character field: the character it names, or, when the field was never set, the character on the
// component's own object (where the character templates point it anyway). Null when there is none.
IPlayerCharacter* ResolvePlayerCharacter(const engine::RefBase& field, const engine::Component& self);
