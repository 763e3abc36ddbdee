/*
 * Plays the state machine of an AnimatorController, one state per layer. Callers set parameters by
 * name hash; each Step then lets every layer take at most one transition, moves its state's time
 * on and sends the animation events that were passed to the components of the object. Prepare
 * builds the runtime data from the controller, and SetController marks it stale. An event receiver
 * may play another state, replace the controller, or disable or destroy the animator, so the
 * stepping code works on copies and checks again after each event.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <numeric>

#include "engine/anim/AnimationEventTarget.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Context.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Binary search in a list of pairs sorted by id. The result is the place to insert a missing id,
// so callers must check for both the end and a different id before using it.
template<class List>
auto LowerBound(List& list, int id) {
  return std::lower_bound(list.begin(), list.end(), id, [](const auto& e, int key) { return e.first < key; });
}

}  // namespace

Animator::~Animator() = default;

int Animator::StringToHash(std::string_view name) {
  // FNV-1a: the same id in every run and on every platform.
  std::uint32_t h = 2166136261u;
  for (char c : name) {
    // Without the cast, bytes above 127 would be sign-extended where char is signed, and the id
    // would differ between platforms.
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  // Hashes from 2^31 up become negative ids, so a negative id is as valid as a positive one.
  return static_cast<int>(h);
}

// Clearing ready discards the old play state: Prepare resets parameters, layer weights and current
// states to the new controller's defaults. It also tells an event loop running in Advance to stop.
void Animator::SetController(AnimatorController controller) {
  controller_ = std::move(controller);
  runtime_->ready = false;
}

// Rebuilds the runtime from the controller. Parameters that setters had added on their own are
// dropped too, since the list is cleared first.
Animator::Runtime& Animator::Prepare(Runtime& r) const {
  r.ready = true;
  r.params.clear();
  for (const auto& p : controller_.parameters) {
    Param v;
    v.type = p.type;
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    v.b = p.defaultBool;
    const int id = StringToHash(p.name);
    auto it = LowerBound(r.params, id);
    // Of two parameters with the same id the later one wins, and the list stays sorted and free of
    // duplicates.
    if (it != r.params.end() && it->first == id) {
      it->second = v;
    } else {
      r.params.emplace(it, id, v);
    }
  }
  r.layers.assign(controller_.layers.size(), LayerRun{});
  for (std::size_t i = 0; i < controller_.layers.size(); ++i) {
    const auto& layer = controller_.layers[i];
    // The base layer has full weight whatever the controller says.
    r.layers[i].weight = i == 0 ? 1.0f : std::clamp(layer.defaultWeight, 0.0f, 1.0f);
    // Starts in the named default state, or in the first state if that name is empty or unknown;
    // -1 marks a layer without states.
    int state = layer.states.empty() ? -1 : 0;
    if (!layer.defaultState.empty()) {
      const int found = FindState(static_cast<int>(i), StringToHash(layer.defaultState));
      if (found >= 0) state = found;
    }
    r.layers[i].state = state;
  }
  r.keys.assign(controller_.layers.size(), LayerKeys{});
  r.conditions.clear();
  for (std::size_t i = 0; i < controller_.layers.size(); ++i) {
    const auto& layer = controller_.layers[i];
    LayerKeys& keys = r.keys[i];
    // Resolves names to indices once, so that stepping compares integers. States with the same
    // name share the index of the first: Idle, Run, Idle gives 0, 1, 0, and a transition from Idle
    // then also leaves the third state.
    auto firstNamed = [&](const std::string& name) {
      for (std::size_t j = 0; j < layer.states.size(); ++j) {
        if (layer.states[j].name == name) return static_cast<int>(j);
      }
      return kNoState;
    };
    for (const auto& st : layer.states) keys.stateNames.push_back(firstNamed(st.name));
    for (const auto& t : layer.transitions) {
      TransitionKey k;
      k.from = t.from.empty() ? kAnyState : firstNamed(t.from);
      k.to = firstNamed(t.to);
      k.hasExitTime = t.hasExitTime;
      k.exitTime = t.exitTime;
      // Conditions of all layers lie in one flat list, and each transition keeps its start and
      // count. If the first two transitions have 2 and 1 conditions, they start at 0 and 2, and
      // the next starts at 3.
      k.firstCondition = r.conditions.size();
      k.conditionCount = t.conditions.size();
      for (const auto& c : t.conditions) r.conditions.push_back({StringToHash(c.parameter), c.mode, c.threshold});
      // Keys keep the order of layer.transitions, because TakeTransitions uses one index for both.
      keys.transitions.push_back(k);
    }
  }
  return r;
}

// --- Parameters.

Animator::Param* Animator::Find(int id, AnimatorControllerParameterType type, bool create) const {
  // The returned pointer leads into the sorted vector, so it holds only until the next insertion
  // or rebuild.
  Runtime& r = Run();
  auto it = LowerBound(r.params, id);
  if (it == r.params.end() || it->first != id) {
    // A setter creates an unknown parameter, and that first call fixes its type: after SetFloat on
    // a new id, SetBool on the same id only logs a warning.
    if (!create) return nullptr;
    Param p;
    p.type = type;
    return &r.params.emplace(it, id, p)->second;
  }
  if (it->second.type != type) {
    Log::Warning(Format("Animator on '{0}': parameter {1} is of another kind", name(), id));
    return nullptr;
  }
  return &it->second;
}

// Neither creates nor checks the type, so each getter compares the type itself and answers 0 or
// false on a mismatch, without a warning.
const Animator::Param* Animator::Peek(int id) const {
  Runtime& r = Run();
  auto it = LowerBound(r.params, id);
  return it == r.params.end() || it->first != id ? nullptr : &it->second;
}

void Animator::SetFloat(int id, float value) {
  if (Param* p = Find(id, AnimatorControllerParameterType::Float, true)) p->f = value;
}
float Animator::GetFloat(int id) const {
  const Param* p = Peek(id);
  return p != nullptr && p->type == AnimatorControllerParameterType::Float ? p->f : 0.0f;
}
void Animator::SetBool(int id, bool value) {
  if (Param* p = Find(id, AnimatorControllerParameterType::Bool, true)) p->b = value;
}
bool Animator::GetBool(int id) const {
  const Param* p = Peek(id);
  return p != nullptr && p->type == AnimatorControllerParameterType::Bool && p->b;
}
void Animator::SetInteger(int id, int value) {
  if (Param* p = Find(id, AnimatorControllerParameterType::Int, true)) p->i = value;
}
int Animator::GetInteger(int id) const {
  const Param* p = Peek(id);
  return p != nullptr && p->type == AnimatorControllerParameterType::Int ? p->i : 0;
}
// The trigger stays set until a transition that has it as a condition is taken, or until
// ResetTrigger.
void Animator::SetTrigger(int id) {
  if (Param* p = Find(id, AnimatorControllerParameterType::Trigger, true)) p->b = true;
}
void Animator::ResetTrigger(int id) {
  if (Param* p = Find(id, AnimatorControllerParameterType::Trigger, true)) p->b = false;
}
bool Animator::IsTriggerSet(int id) const {
  const Param* p = Peek(id);
  return p != nullptr && p->type == AnimatorControllerParameterType::Trigger && p->b;
}
bool Animator::HasParameter(int id) const { return Peek(id) != nullptr; }
int Animator::parameterCount() const { return static_cast<int>(Run().params.size()); }

// --- Layers.

int Animator::GetLayerIndex(std::string_view layerName) const {
  for (std::size_t i = 0; i < controller_.layers.size(); ++i) {
    if (controller_.layers[i].name == layerName) return static_cast<int>(i);
  }
  return -1;
}

std::string Animator::GetLayerName(int layerIndex) const {
  if (layerIndex < 0 || layerIndex >= layerCount()) return {};
  return controller_.layers[layerIndex].name;
}

float Animator::GetLayerWeight(int layerIndex) const {
  if (layerIndex < 0 || layerIndex >= layerCount()) return 0.0f;
  if (layerIndex == 0) return 1.0f;
  return Run().layers[layerIndex].weight;
}

void Animator::SetLayerWeight(int layerIndex, float weight) {
  if (layerIndex < 0 || layerIndex >= layerCount()) {
    Log::Error(Format("Invalid Layer Index '{0}' on the animator of '{1}'", layerIndex, name()));
    return;
  }
  // std::clamp would let NaN through, so the old weight is kept instead.
  if (std::isnan(weight)) return;
  Run().layers[layerIndex].weight = std::clamp(weight, 0.0f, 1.0f);
}

// --- States.

int Animator::FindState(int layer, int hash) const {
  // The layer index is not checked here; callers pass a valid one. The first state with the hash
  // wins.
  const auto& states = controller_.layers[layer].states;
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (StringToHash(states[i].name) == hash) return static_cast<int>(i);
  }
  return -1;
}

void Animator::Enter(int layer, int state, float normalizedTime) const {
  LayerRun& run = Run().layers[layer];
  const AnimatorState& s = controller_.layers[layer].states[state];
  run.state = state;
  // Converts to state time: 0.5 in a state of length 2 starts at 1.0. Negative and non-finite
  // values start at 0; values above 1 are kept.
  run.time = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) * s.length : 0.0f;
  // Lets Advance include events that lie exactly at the start time, and shows a running event loop
  // that the state was entered anew, even if it is the same state.
  run.entered = true;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  Play(StringToHash(stateName), layer, normalizedTime);
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
  Run();
  int foundLayer = -1;
  int foundState = -1;
  for (int l = 0; l < layerCount(); ++l) {
    // A negative layer searches all layers in order and takes the first match.
    if (layer >= 0 && l != layer) continue;
    foundState = FindState(l, stateNameHash);
    if (foundState >= 0) {
      foundLayer = l;
      break;
    }
  }
  if (foundLayer < 0) {
    Log::Warning(Format("Animator.Play: State could not be found on the animator of '{0}'", name()));
    return;
  }
  const LayerRun& run = Run().layers[foundLayer];
  // Only kKeepTime leaves a state that is already playing undisturbed; any other time restarts it
  // there.
  if (normalizedTime == kKeepTime && run.state == foundState) return;
  Enter(foundLayer, foundState, normalizedTime);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
  AnimatorStateInfo info;
  if (layerIndex < 0 || layerIndex >= layerCount()) return info;
  const LayerRun& run = Run().layers[layerIndex];
  if (run.state < 0) return info;
  const AnimatorState& s = controller_.layers[layerIndex].states[run.state];
  info.name = s.name;
  info.fullPathHash = StringToHash(s.name);
  info.length = s.length;
  info.loop = s.loop;
  // Not wrapped for loops: two and a half passes give 2.5.
  info.normalizedTime = s.length > 0.0f ? run.time / s.length : 0.0f;
  return info;
}

std::string Animator::CurrentStateName(int layerIndex) const { return GetCurrentAnimatorStateInfo(layerIndex).name; }

// --- Stepping.

bool Animator::ConditionsHold(const TransitionKey& t, const LayerRun& run, int layer) const {
  // Time is not wrapped, so once a looping state has reached its exit time the test stays true.
  // With length 2 and exit time 0.75 it holds from 1.5 on. A state without length counts as
  // finished, at 1.
  if (t.hasExitTime) {
    const AnimatorState& s = controller_.layers[layer].states[run.state];
    const float normalized = s.length > 0.0f ? run.time / s.length : 1.0f;
    if (normalized < t.exitTime) return false;
  }
  const ConditionKey* conditions = Run().conditions.data() + t.firstCondition;
  for (std::size_t ci = 0; ci < t.conditionCount; ++ci) {
    const ConditionKey& c = conditions[ci];
    const Param* p = Peek(c.id);
    // A missing parameter fails the transition, even under IfNot.
    if (p == nullptr) return false;
    float value = 0.0f;
    // Floats and ints leave the flag false, so If fails and IfNot holds for them whatever their
    // value. Bools and triggers also count as 0 or 1 in the numeric comparisons.
    bool flag = false;
    switch (p->type) {
      case AnimatorControllerParameterType::Float:
        value = p->f;
        break;
      case AnimatorControllerParameterType::Int:
        value = static_cast<float>(p->i);
        break;
      case AnimatorControllerParameterType::Bool:
      case AnimatorControllerParameterType::Trigger:
        flag = p->b;
        value = p->b ? 1.0f : 0.0f;
        break;
    }
    bool ok = false;
    switch (c.mode) {
      case AnimatorCondition::Mode::If:
        ok = flag;
        break;
      case AnimatorCondition::Mode::IfNot:
        ok = !flag;
        break;
      case AnimatorCondition::Mode::Greater:
        ok = value > c.threshold;
        break;
      case AnimatorCondition::Mode::Less:
        ok = value < c.threshold;
        break;
      case AnimatorCondition::Mode::Equals:
        ok = value == c.threshold;
        break;
      case AnimatorCondition::Mode::NotEqual:
        ok = value != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::TakeTransitions(int layer) {
  Runtime& r = Run();
  LayerRun& run = r.layers[layer];
  if (run.state < 0) return;
  const auto& layerData = controller_.layers[layer];
  const LayerKeys& keys = r.keys[layer];
  const int current = keys.stateNames[run.state];
  for (std::size_t ti = 0; ti < keys.transitions.size(); ++ti) {
    const TransitionKey& k = keys.transitions[ti];
    // An any-state transition is skipped while its target is playing, or it would restart that
    // state on every step. A named one may lead back to its own state.
    if (k.from == kAnyState ? k.to == current : k.from != current) continue;
    if (!ConditionsHold(k, run, layer)) continue;
    const AnimatorTransition& t = layerData.transitions[ti];
    const int target = FindState(layer, StringToHash(t.to));
    if (target < 0) {
      Log::Warning(Format("Animator on '{0}': transition to unknown state '{1}'", name(), t.to));
      continue;
    }
    // Triggers are used up only by the transition that is taken. Layers step in order, so a later
    // layer no longer sees a trigger that an earlier one consumed.
    for (std::size_t ci = 0; ci < k.conditionCount; ++ci) {
      const int id = r.conditions[k.firstCondition + ci].id;
      auto it = LowerBound(r.params, id);
      if (it != r.params.end() && it->first == id && it->second.type == AnimatorControllerParameterType::Trigger) {
        it->second.b = false;
      }
    }
    Enter(layer, target, 0.0f);
    return;  // one transition per layer and step
  }
}

void Animator::SendEvent(const AnimatorState& state, const AnimationEvent& event) {
  bool handled = false;
  SnapshotBuffer<Ref<AnimationEventTarget>>::Lease targets(eventTargets_);
  gameObject().GetComponents(*targets);
  for (const Ref<AnimationEventTarget>& target : *targets) {
    // An earlier receiver may have destroyed this one.
    AnimationEventTarget* t = target.TryGet();
    if (t == nullptr) continue;
    try {
      if (t->OnAnimationEvent(event)) handled = true;
    } catch (const std::exception& e) {
      // A receiver that throws did know the event, so the missing-receiver error is not logged as
      // well, and the remaining receivers still get their turn.
      handled = true;
      Log::Exception(e);
    }
  }
  if (!handled) {
    Log::Error(Format("AnimationEvent '{0}' on animation '{1}' has no receiver! Are you missing a component?",
                      event.functionName, state.name));
  }
}

// Cheap test that spares Advance the copying and sorting. It may answer true when nothing fires,
// but must not answer false when an event is due. The caller has ruled out zero length and an
// empty event list.
bool Animator::MayFireEvents(const AnimatorState& state, float from, float to, bool entered) {
  // A margin wider than any rounding of the windows below: an event this close to an edge counts as inside.
  const float margin = 1e-3f + std::fabs(to) * 1e-5f;
  const float len = state.length;
  auto any = [&](float a, float b) {
    for (const AnimationEvent& e : state.events) {
      if (e.time >= a - margin && e.time <= b + margin) return true;
    }
    return false;
  };
  if (!state.loop) return (std::min(to, len) > from || entered) && any(from, std::min(to, len));
  if (to - from >= len - margin) return true;
  // A step shorter than a pass crosses the loop point at most once. With length 2, from 3.5 to
  // 4.5, the pass starts at 2, so 1.5 to 2 and then 0 to 0.5 are searched.
  const float passStart = std::floor(from / len) * len;
  const float end = to - passStart;
  return any(from - passStart, std::min(end, len)) || (end > len - margin && any(0.0f, end - len));
}

void Animator::Advance(int layer, float dt) {
  const int stateIndex = Run().layers[layer].state;
  if (stateIndex < 0) return;
  const AnimatorState& playing = controller_.layers[layer].states[stateIndex];
  LayerRun& run = Run().layers[layer];
  const float from = run.time;
  // Time never runs backwards; a negative product of step and speeds holds it still.
  const float to = from + std::max(0.0f, dt * speed_ * playing.speed);
  const bool entered = run.entered;
  run.time = to;
  // Time and flag are stored before any event is sent, so a Play made by a receiver is not
  // overwritten and can be recognised by the flag.
  run.entered = false;
  const float len = playing.length;
  // A layer with zero weight keeps its time moving but sends no events, and those passed meanwhile
  // are not made up later.
  const bool heard = layer == 0 || run.weight > 0.0f;
  if (len <= 0.0f || playing.events.empty() || !heard) return;
  if (!MayFireEvents(playing, from, to, entered)) return;
  // Copies: an event may replace the controller or play another state.
  EventPasses& passes = eventPasses_;
  // A receiver may step this animator again, so each nesting depth has its own buffers, reused
  // later. The unique_ptr keeps an outer pass in place when the vector grows.
  if (passes.depth == passes.byDepth.size()) passes.byDepth.push_back(std::make_unique<EventPass>());
  EventPass& pass = *passes.byDepth[passes.depth];
  struct Depth {
    std::size_t& d;
    explicit Depth(std::size_t& depth) : d(depth) { ++d; }
    ~Depth() { --d; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;
  } depth(passes.depth);
  pass.state = playing;
  const AnimatorState& state = pass.state;

  // By time, equal times in their listed order.
  std::vector<std::size_t>& order = pass.order;
  order.resize(state.events.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Insertion sort on indices; the strict comparison keeps equal times in order. Times 0.5, 0.2,
  // 0.5 give 1, 0, 2.
  for (std::size_t i = 1; i < order.size(); ++i) {
    const std::size_t x = order[i];
    std::size_t j = i;
    for (; j > 0 && state.events[x].time < state.events[order[j - 1]].time; --j) order[j] = order[j - 1];
    order[j] = x;
  }

  // Fires the events of one pass whose time lies in (a, b], or [a, b] when the pass has just begun.
  auto window = [&](float a, float b, bool inclusive) {
    for (std::size_t i : order) {
      const AnimationEvent& e = state.events[i];
      if ((inclusive ? e.time >= a : e.time > a) && e.time <= b) {
        SendEvent(state, e);
        if (!IsAlive() || !enabled()) return false;
        // Read directly, so that a controller replaced by the event shows as not ready.
        const Runtime& r = *runtime_;
        if (!r.ready || static_cast<std::size_t>(layer) >= r.layers.size() || r.layers[layer].state != stateIndex ||
            r.layers[layer].entered) {
          return false;  // the event changed what plays
        }
      }
    }
    return true;
  };

  if (!state.loop) {
    // Time may run past the end, but events stop there: with length 1, a step from 0.9 to 1.1
    // covers 0.9 to 1, and the next covers nothing.
    const float end = std::min(to, len);
    if (end > from || entered) window(from, end, entered);
    return;
  }
  // Walks the step pass by pass. With length 2, from 3.5 to 4.5, it fires events after 1.5 up to
  // 2, then those from 0 to 0.5 inclusive. At most 1000 passes are walked in one step.
  float t = from;
  for (int pass = 0; pass < 1000; ++pass) {
    const float passStart = std::floor(t / len) * len;
    const float local = t - passStart;
    const float passEnd = passStart + len;
    // A pass that begins exactly here has not fired its time-0 events yet.
    const bool inclusive = (pass == 0 && entered) || (local == 0.0f && t > 0.0f);
    if (!window(local, std::min(to, passEnd) - passStart, inclusive)) return;
    // A step that ends exactly on the loop point stops here; the next one starts there and fires
    // the time-0 events.
    if (to <= passEnd) return;
    t = passEnd;
  }
}

void Animator::Step(float deltaTime) {
  Run();
  for (int l = 0; l < layerCount(); ++l) {
    // Transitions come first, so a newly entered state gets the whole deltaTime and can fire its
    // first events in this same step.
    TakeTransitions(l);
    Advance(l, deltaTime);
    if (!IsAlive() || !enabled()) return;
  }
}

void Animator::OnEnable() {
  // Current() is resolved inside the owner's context, so that OnEnable and OnDisable reach the
  // same system.
  Context::Scope scope(OwnerContext());
  AnimatorSystem::Current().Add(*this);
}
void Animator::OnDisable() {
  Context::Scope scope(OwnerContext());
  AnimatorSystem::Current().Remove(*this);
}

}  // namespace engine
