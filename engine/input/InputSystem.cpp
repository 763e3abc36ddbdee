#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/core/PerContext.h"
#include "engine/core/Time.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputFrame.h"

namespace engine {

namespace {

PerContext<InputSystem> gInput;

// Every Context steps its input at the input point of the frame.
AutoRegistrar gHooks([](Context& ctx) {
  ctx.Hooks().Add(FramePhase::Input, "Input", [] { InputSystem::Current().Update(); }, kInputHookOrder);
});

}  // namespace

std::int64_t detail::InputFrame() { return Time::frameCount(); }

InputSystem& InputSystem::Current() { return gInput.Get(); }

InputSystem::InputSystem() : keyboard_(*this), mouse_(*this), gamepad_(*this), touchscreen_(*this) {}

InputSystem::~InputSystem() {
  // Actions may outlive their Context's input (held by value in components destroyed later).
  for (const Registered& r : actions_) r.action->Detach();
}

void InputSystem::Register(InputAction* action) {
  actions_.push_back(Registered{action, nextSerial_++});
  ++changes_;
}

void InputSystem::Unregister(InputAction* action) {
  std::erase_if(actions_, [action](const Registered& r) { return r.action == action; });
  ++changes_;
}

void InputSystem::StepActions() {
  // A callback may enable or disable actions: walk a snapshot and skip what left in the meantime.
  SnapshotBuffer<Registered>::Lease snapshot(actionSnapshot_, actions_);
  const std::uint64_t changes = changes_;
  for (const Registered& r : *snapshot) {
    // Only a walk that saw the list change needs to look.
    const bool still = changes_ == changes ||
                       std::any_of(actions_.begin(), actions_.end(), [&](const Registered& live) {
                         return live.action == r.action && live.serial == r.serial;
                       });
    if (still) r.action->Step();
  }
}

void InputSystem::Update() {
  keyboard_.BeginFrame();
  mouse_.BeginFrame();
  gamepad_.BeginFrame();
  touchscreen_.BeginFrame();

  std::vector<std::function<void()>> batch = std::move(deferred_);
  deferred_.clear();
  for (auto& change : queue_) batch.push_back(std::move(change));
  queue_.clear();

  // Actions enabled since the last update pick up the state the devices are in.
  StepActions();
  for (auto& change : batch) {
    change();
    StepActions();
  }
}

}  // namespace engine
