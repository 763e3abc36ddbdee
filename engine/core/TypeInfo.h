#pragma once

#include <memory>
#include <string_view>
#include <type_traits>

namespace engine {

class Object;

// One record per engine class: the names the game spells, the base, and the execution order of its callbacks.
struct TypeInfo {
  std::string_view name;
  std::string_view fullName;
  const TypeInfo* base = nullptr;
  int executionOrder = 0;

  // True for this class and every class it derives from.
  bool IsA(std::string_view typeName) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base) {
      if (t->name == typeName || t->fullName == typeName) return true;
    }
    return false;
  }
  bool IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base) {
      if (t == &other) return true;
    }
    return false;
  }
};

namespace detail {

// The order is read only when the class itself declares it, so a subclass does not inherit its base's order.
template<class Self, class Base>
int OwnExecutionOrder() {
  if constexpr (std::is_same_v<Self, Base>) {
    return Self::engineExecutionOrder;
  } else {
    return (&Self::engineExecutionOrder != &Base::engineExecutionOrder) ? Self::engineExecutionOrder : 0;
  }
}

template<class T>
std::unique_ptr<Object> CloneOf(const T& source) {
  if constexpr (std::is_abstract_v<T>) {
    return nullptr;
  } else {
    static_assert(std::is_copy_constructible_v<T>,
                  "engine object types are cloned by copy: wrap run-time state in engine::NonSerialized");
    return std::unique_ptr<Object>(new T(source));
  }
}

}  // namespace detail
}  // namespace engine

// Each type macro leaves the class body in `public:`; a class that wants private members after it says so.

// Declares the class's names and base, without the clone function (the engine's own GameObject/Transform).
#define ENGINE_TYPE_INFO(Name, FullName, ...)                                                            \
 public:                                                                                                 \
  using EngineSuper = __VA_ARGS__;                                                                       \
  static const ::engine::TypeInfo& StaticType() {                                                        \
    static const ::engine::TypeInfo info{#Name, FullName, &EngineSuper::StaticType(),                    \
                                         ::engine::detail::OwnExecutionOrder<Name, EngineSuper>()};      \
    return info;                                                                                         \
  }                                                                                                      \
  static constexpr std::string_view StaticTypeName() { return #Name; }                                   \
  static constexpr std::string_view StaticFullTypeName() { return FullName; }                            \
  const ::engine::TypeInfo& GetType() const override { return StaticType(); }

// Every engine and game class declares itself once:
//   ENGINE_TYPE(MatchManager, "Tarnvale.Gameplay.MatchManager", MonoSingletonBase)
// giving TypeName(), FullTypeName(), IsA(name), StaticTypeName() and the clone used by Instantiate.
#define ENGINE_TYPE(Name, FullName, ...)                                                                 \
  ENGINE_TYPE_INFO(Name, FullName, __VA_ARGS__)                                                          \
  std::unique_ptr<::engine::Object> CloneObject() const override { return ::engine::detail::CloneOf<Name>(*this); }

// Inside a class body: the order of its callbacks among all components (default 0, lower runs first).
#define ENGINE_EXECUTION_ORDER(order)              \
 public:                                           \
  static constexpr int engineExecutionOrder = order;
