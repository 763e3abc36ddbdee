#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/AnimatorController.h"

namespace engine {

// A component that animation events can call by function name. The animator offers each event to every such
// component of its object; it is an error when none knows the name.
class AnimationEventTarget {
 public:
  virtual ~AnimationEventTarget() = default;
  // Runs the function named by the event and answers true, or answers false when this class has none.
  virtual bool OnAnimationEvent(const AnimationEvent& event) = 0;
};

// A constant table of a class's event functions, so a receiver needs one line:
//   bool OnAnimationEvent(const AnimationEvent& e) override {
//     static const AnimationEventMethods<Steps> table{{"WalkStep", &Steps::WalkStep}, {"RunStep", &Steps::RunStep}};
//     return table.Call(*this, e);
//   }
template<class T>
class AnimationEventMethods {
 public:
  using Method = void (T::*)();
  AnimationEventMethods(std::initializer_list<std::pair<std::string_view, Method>> methods) : methods_(methods) {}

  bool Call(T& self, const AnimationEvent& event) const {
    for (const auto& [name, method] : methods_) {
      if (name == event.functionName) {
        (self.*method)();
        return true;
      }
    }
    return false;
  }

 private:
  std::vector<std::pair<std::string_view, Method>> methods_;
};

}  // namespace engine
