#pragma once

#include <string>
#include <vector>

namespace engine {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

// A named function called on the animator's object when the state's time passes `time` (seconds).
struct AnimationEvent {
  float time = 0.0f;
  std::string functionName;
  std::string stringParameter;
  float floatParameter = 0.0f;
  int intParameter = 0;
};

struct AnimatorState {
  std::string name;
  // Seconds of one pass; 0 for a state that just holds (its normalized time stays 0 and it fires no events).
  float length = 0.0f;
  bool loop = true;
  float speed = 1.0f;
  std::vector<AnimationEvent> events;
};

struct AnimatorCondition {
  enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
  Mode mode = Mode::If;
  std::string parameter;
  float threshold = 0.0f;
};

// Taken when every condition holds (and, with hasExitTime, once the state's normalized time reached exitTime).
// Triggers it tests are used up when it is taken.
struct AnimatorTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;
};

struct AnimatorControllerLayer {
  std::string name;
  float defaultWeight = 0.0f;  // the base layer always weighs 1
  std::string defaultState;    // empty: the first state
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;

  AnimatorControllerLayer& AddState(AnimatorState state) {
    states.push_back(std::move(state));
    return *this;
  }
  AnimatorControllerLayer& AddTransition(AnimatorTransition transition) {
    transitions.push_back(std::move(transition));
    return *this;
  }
};

// The parameters and state table of an animator, set by content on templates.
struct AnimatorController {
  std::vector<AnimatorControllerParameter> parameters;
  std::vector<AnimatorControllerLayer> layers;

  AnimatorController& AddParameter(std::string name, AnimatorControllerParameterType type) {
    AnimatorControllerParameter p;
    p.name = std::move(name);
    p.type = type;
    parameters.push_back(std::move(p));
    return *this;
  }
  AnimatorControllerLayer& AddLayer(std::string name, float defaultWeight = 0.0f) {
    AnimatorControllerLayer l;
    l.name = std::move(name);
    l.defaultWeight = defaultWeight;
    layers.push_back(std::move(l));
    return layers.back();
  }
};

}  // namespace engine
