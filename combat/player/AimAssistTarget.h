#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

// Something aim assist bends toward: registered while enabled, measuring its own movement each physics step.
class AimAssistTarget : public engine::Behaviour {
  ENGINE_TYPE(AimAssistTarget, "Tarnvale.Gameplay.AimAssistTarget", engine::Behaviour)

 public:
  AimAssistTarget() = default;

  // The enabled targets, in the order they were enabled.
  inline static engine::PerContext<std::vector<engine::Ref<AimAssistTarget>>> AimAssistTargets;

  // What every character's aim assist reads of a listed target each frame, packed together and kept index for
  // index with AimAssistTargets, so that the walk over all targets does not reach into each target's object and
  // transform once per character. The position is the one the transform gives while it is unchanged since it
  // was read here.
  struct Seen {
    AimAssistTarget* target = nullptr;
    engine::Vector3 position;
    engine::Vector3 moveDelta;
    bool positionRead = false;
  };
  inline static engine::PerContext<std::vector<Seen>> SeenTargets;

  // The target's current position, through its entry (at the same index in SeenTargets as the target in
  // AimAssistTargets).
  static engine::Vector3 PositionOf(Seen& seen) {
    if (!seen.positionRead) {
      seen.position = seen.target->transform().position();
      seen.positionRead = true;
    }
    return seen.position;
  }

  // Displacement during the last physics step, and the position at its end.
  engine::NonSerialized<engine::Vector3> MoveDelta;
  engine::NonSerialized<engine::Vector3> LastPos;

  // Enabled and on an active object.
  bool Active() const;

  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  // Tells this target's entry that its transform may have moved.
  class PoseWatch final : public engine::TransformWatcher {
   public:
    PoseWatch() = default;
    // A copy watches nothing until its own target is enabled.
    PoseWatch(const PoseWatch&) : engine::TransformWatcher() {}

    AimAssistTarget* owner = nullptr;
    // The lists it was enabled into, so that a change heard at any time needs no lookup of the current ones.
    std::vector<engine::Ref<AimAssistTarget>>* targets = nullptr;
    std::vector<Seen>* seen = nullptr;
    std::size_t hint = 0;

    Seen* Entry();

   protected:
    void TransformChanged() override;
  };

  PoseWatch m_PoseWatch;
};
