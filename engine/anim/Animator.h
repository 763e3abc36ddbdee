#pragma once

#include <limits>
#include <utility>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationEventTarget.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/SnapshotBuffer.h"

namespace engine {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

struct AnimatorStateInfo {
  int fullPathHash = 0;  // the hash of the state's name
  std::string name;
  float length = 0.0f;
  // Passes played: 0 at entry, 1 at the end of the first pass (keeps growing while the state loops).
  float normalizedTime = 0.0f;
  bool loop = false;
  bool IsName(std::string_view stateName) const { return name == stateName; }
};

// The headless animator: a parameter store, layer weights and a small state table that plays states by time
// and calls animation events on its object. Stepped after Update on scaled time (or unscaled when asked).
class Animator : public Behaviour {
  ENGINE_TYPE(Animator, "Engine.Animator", Behaviour)

 public:
  Animator() = default;
  ~Animator() override;

  // Stable 32-bit id of a parameter or state name.
  static int StringToHash(std::string_view name);

  // Replaces the parameters and states; values and states start again from the defaults.
  void SetController(AnimatorController controller);
  const AnimatorController& controller() const { return controller_; }

  // Parameters are found by name or id. Setting one the controller does not declare adds it; setting one of
  // another kind is refused with a warning. Reading a missing one gives its default.
  void SetFloat(int id, float value);
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  float GetFloat(int id) const;
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  void SetBool(int id, bool value);
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  bool GetBool(int id) const;
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  void SetInteger(int id, int value);
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
  int GetInteger(int id) const;
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
  // A trigger stays set until a transition uses it or it is reset.
  void SetTrigger(int id);
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void ResetTrigger(int id);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  bool IsTriggerSet(int id) const;
  bool IsTriggerSet(std::string_view name) const { return IsTriggerSet(StringToHash(name)); }
  bool HasParameter(int id) const;
  int parameterCount() const;

  int layerCount() const { return static_cast<int>(controller_.layers.size()); }
  // -1 when there is no layer of that name.
  int GetLayerIndex(std::string_view layerName) const;
  std::string GetLayerName(int layerIndex) const;
  float GetLayerWeight(int layerIndex) const;
  // Clamped to 0..1; an index outside the layers is an error. The base layer always weighs 1.
  void SetLayerWeight(int layerIndex, float weight);

  // Enters the state at once. layer -1: the first layer that has it. Without a normalized time a state that is
  // already playing goes on, another starts from its beginning. An unknown state is a warning and changes nothing.
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
  void Play(int stateNameHash, int layer = -1, float normalizedTime = kKeepTime);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
  // Empty when the layer has no state.
  std::string CurrentStateName(int layerIndex = 0) const;

  float speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }
  AnimatorUpdateMode updateMode() const { return updateMode_; }
  void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }

  // One step of `deltaTime` seconds: transitions, then time and the events it passes. The engine calls it
  // after Update for every enabled animator of an active object.
  void Step(float deltaTime);

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Param {
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  struct LayerRun {
    int state = -1;
    float time = 0.0f;
    bool entered = true;  // events at time 0 fire on the first step in a state
    float weight = 0.0f;
  };
  // Sorted by id: a step's lookups read a few adjacent lines instead of a tree's nodes.
  using ParamList = std::vector<std::pair<int, Param>>;
  // A transition's state names and condition parameters as numbers, worked out once per controller.
  static constexpr int kAnyState = -1;
  static constexpr int kNoState = -2;
  struct ConditionKey {
    int id = 0;  // the parameter's
    AnimatorCondition::Mode mode = AnimatorCondition::Mode::If;
    float threshold = 0.0f;
  };
  struct TransitionKey {
    int from = kAnyState;  // the first state of that name, kNoState when no state has it
    int to = kNoState;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    std::size_t firstCondition = 0;  // into Runtime::conditions
    std::size_t conditionCount = 0;
  };
  struct LayerKeys {
    std::vector<int> stateNames;  // per state: the first state of the same name
    std::vector<TransitionKey> transitions;
  };
  struct Runtime {
    bool ready = false;
    ParamList params;
    std::vector<LayerRun> layers;
    std::vector<LayerKeys> keys;
    std::vector<ConditionKey> conditions;
  };

  Runtime& Run() const {
    Runtime& r = *runtime_;
    return r.ready ? r : Prepare(r);
  }
  // Values and states from the controller's defaults.
  Runtime& Prepare(Runtime& r) const;
  Param* Find(int id, AnimatorControllerParameterType type, bool create) const;
  const Param* Peek(int id) const;
  int FindState(int layer, int hash) const;
  void Enter(int layer, int state, float normalizedTime) const;
  bool ConditionsHold(const TransitionKey& t, const LayerRun& run, int layer) const;
  void TakeTransitions(int layer);
  void Advance(int layer, float dt);
  // Whether a step of the state's time from `from` to `to` could pass an event (it may say so when none is passed).
  static bool MayFireEvents(const AnimatorState& state, float from, float to, bool entered);
  void SendEvent(const AnimatorState& state, const AnimationEvent& event);

  AnimatorController controller_;
  float speed_ = 1.0f;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
  mutable NonSerialized<Runtime> runtime_;

  // A copy of the playing state for its events, with their order by time: one a nesting depth (an event may step
  // this animator again), kept from one step to the next so that the copy reuses its storage. Never cloned.
  struct EventPass {
    AnimatorState state;
    std::vector<std::size_t> order;
  };
  struct EventPasses {
    EventPasses() = default;
    EventPasses(const EventPasses&) {}
    EventPasses& operator=(const EventPasses&) { return *this; }
    std::vector<std::unique_ptr<EventPass>> byDepth;
    std::size_t depth = 0;
  };
  EventPasses eventPasses_;
  // The receivers an event is sent to, in storage kept between events.
  SnapshotBuffer<Ref<AnimationEventTarget>> eventTargets_;
};

}  // namespace engine
