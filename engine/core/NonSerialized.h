/*
 * Wraps a field so that copy construction goes back to the value it was declared with, while
 * assignment and access work on the current value. For this it keeps a second copy of the initial
 * value whenever the type can be copied.
 */
#pragma once

#include <type_traits>
#include <utility>

namespace engine {

// Run-time state of a component: a clone starts with the declared initial value, never the source's current one.
template<class T>
class NonSerialized {
  static constexpr bool kKeepsInitial = std::is_copy_constructible_v<T>;
  struct NoInitial {};
  using Initial = std::conditional_t<kKeepsInitial, T, NoInitial>;

 public:
  NonSerialized() : value_(), initial_() {}
  // The wrapper itself is excluded, so copying a non-const one still picks the copy constructor.
  template<class... A>
    requires(std::is_constructible_v<T, A && ...> && !(std::is_same_v<std::remove_cvref_t<A>, NonSerialized> || ...))
  NonSerialized(A&&... args) : value_(std::forward<A>(args)...), initial_(MakeInitial(value_)) {}  // NOLINT
  // A field declared as 3 and now holding 7 is copied as 3, and a copy of that copy starts at 3
  // too.
  NonSerialized(const NonSerialized& o) : value_(FromInitial(o)), initial_(o.initial_) {}
  // Assignment takes the current value and leaves the initial one alone; a type without copy
  // assignment keeps its value.
  NonSerialized& operator=(const NonSerialized& o) {
    if constexpr (std::is_copy_assignable_v<T>) value_ = o.value_;
    return *this;
  }
  template<class U>
    requires(std::is_assignable_v<T&, U &&> && !std::is_same_v<std::remove_cvref_t<U>, NonSerialized>)
  NonSerialized& operator=(U&& v) {
    value_ = std::forward<U>(v);
    return *this;
  }

  T& Get() { return value_; }
  const T& Get() const { return value_; }
  T& operator*() { return value_; }
  const T& operator*() const { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }
  operator T&() { return value_; }              // NOLINT
  operator const T&() const { return value_; }  // NOLINT

 private:
  static Initial MakeInitial(const T& v) {
    if constexpr (kKeepsInitial) {
      return v;
    } else {
      return NoInitial{};
    }
  }
  static T FromInitial(const NonSerialized& o) {
    if constexpr (kKeepsInitial) {
      return o.initial_;
    } else {
      // A type that cannot be copied starts again from its default constructor, whatever arguments
      // the source was made with.
      return T();
    }
  }

  // Must be declared before initial_, which is built from it.
  T value_;
  Initial initial_;
};

}  // namespace engine
