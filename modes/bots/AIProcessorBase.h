#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

class AIInputController;
class PlayerController;

// One part of a bot's brain. Made anew at every (re)initialisation of its input controller, never reused.
class AIProcessorBase {
 public:
  enum class State { InActive = 0, Active = 1 };

  virtual ~AIProcessorBase() = default;

  State ProcessorState = State::InActive;
  engine::Ref<AIInputController> Context;

  virtual void Initialize(engine::Ref<AIInputController> context) {
    Context = std::move(context);
    ProcessorState = State::Active;
  }
  virtual void Uninitialize() { ProcessorState = State::InActive; }
  bool IsActive() const { return ProcessorState == State::Active; }
};

// Where the bot looks, and whether it aims and fires.
class AIAimingProcessorBase : public AIProcessorBase {
 public:
  engine::Vector3 LookInput;

  virtual void ProcessLookInput(engine::Vector3& lookInput) = 0;
  virtual engine::Vector3 GetLookInput() {
    ProcessLookInput(LookInput);
    return LookInput;
  }
  virtual void ProcessFireInput(bool& fire) = 0;
  virtual bool GetFireInput() {
    bool fire = false;
    ProcessFireInput(fire);
    return fire;
  }
  virtual void ProcessAimInput(bool& aim) = 0;
  virtual bool GetAimInput() {
    bool aim = false;
    ProcessAimInput(aim);
    return aim;
  }
};

// Where the bot walks, and whether it dashes.
class AIMovementProcessorBase : public AIProcessorBase {
 public:
  engine::Vector3 MoveInput;

  virtual void ProcessMoveInput(engine::Vector3& moveInput) = 0;
  virtual engine::Vector3 GetMoveInput() {
    ProcessMoveInput(MoveInput);
    return MoveInput;
  }
  virtual void ProcessDashInput(bool& dash) = 0;
  virtual bool GetDashInput() {
    bool dash = false;
    ProcessDashInput(dash);
    return dash;
  }
};

// What the concrete processors hear of the characters around the bot.
class IPlayersNearbyListener {
 public:
  virtual ~IPlayersNearbyListener() = default;
  virtual void OnTargetChanged(engine::Ref<PlayerController> target) = 0;
  virtual void OnTargetRemoved(engine::Ref<PlayerController> target) = 0;
};

class AIExtensions {
 public:
  // A new T that starts from the old processor's last output; the old one is stopped.
  template<class T, class Base>
  static std::shared_ptr<T> CloneTo(const std::shared_ptr<Base>& source, engine::Ref<AIInputController> context) {
    auto next = std::make_shared<T>();
    if (source) {
      if constexpr (std::is_base_of_v<AIMovementProcessorBase, T>) {
        next->MoveInput = source->MoveInput;
      } else {
        next->LookInput = source->LookInput;
      }
      source->Uninitialize();
    }
    next->Initialize(std::move(context));
    return next;
  }
};
