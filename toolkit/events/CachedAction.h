#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace Quorbit::Utilities::CachedActions {

namespace detail {

template<class T>
struct IsOptional : std::false_type {};
template<class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template<class T>
struct IsNullableHandle : std::false_type {};
template<class T>
struct IsNullableHandle<std::shared_ptr<T>> : std::true_type {};
template<class T, class D>
struct IsNullableHandle<std::unique_ptr<T, D>> : std::true_type {};
template<class F>
struct IsNullableHandle<std::function<F>> : std::true_type {};

// "None" for the payload kinds that have one: pointers, engine references, smart pointers, optionals, functions.
template<class T>
bool IsNone(const T& value) {
  if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
    return value == nullptr;
  } else if constexpr (std::is_base_of_v<engine::RefBase, T>) {
    return value.IsNull();
  } else if constexpr (IsOptional<T>::value) {
    return !value.has_value();
  } else if constexpr (IsNullableHandle<T>::value) {
    return value == nullptr;
  } else {
    return false;
  }
}

}  // namespace detail

// An event that remembers it fired and calls a late subscriber at once. With payloads it keeps the last ones and
// counts as fired while the first of them is not none. Subscribers are identified as on engine::Event: by owner
// and member function, or by the token a plain callback gets.
template<class... Ts>
class CachedAction {
 public:
  using Callback = std::function<void(Ts...)>;

  // Calls `fn` at once with the remembered payload when the event has fired and the flag is set, then adds it.
  template<class Owner, class Self>
    requires std::is_base_of_v<Owner, Self>
  void Subscribe(Self* owner, void (Owner::*fn)(Ts...), bool callCachedActionIfAvailable = true) {
    if (owner == nullptr || fn == nullptr) return;
    if (callCachedActionIfAvailable && HasFired()) {
      Owner* target = owner;
      Replay([target, fn](Ts... values) { (target->*fn)(std::forward<Ts>(values)...); });
    }
    Action.Subscribe(owner, fn);
  }
  // Returns the token for Unsubscribe; 0 (nothing added) for an empty callback.
  int Subscribe(Callback callback, bool callCachedActionIfAvailable = true) {
    if (!callback) return 0;
    if (callCachedActionIfAvailable && HasFired()) Replay(callback);
    return Action.Subscribe(std::move(callback));
  }

  // Removes the most recently added matching subscription; unknown ones are ignored.
  template<class Owner, class Self>
    requires std::is_base_of_v<Owner, Self>
  void Unsubscribe(Self* owner, void (Owner::*fn)(Ts...)) {
    Action.Unsubscribe(owner, fn);
  }
  void Unsubscribe(int token) { Action.Unsubscribe(token); }

  // Remembers first, so a subscriber added during the raise is replayed at once. A throwing subscriber stops the
  // rest and reaches the caller.
  void Invoke(Ts... values) {
    if constexpr (sizeof...(Ts) == 0) {
      m_Initialized = true;
    } else {
      m_CachedActionData.emplace(values...);
    }
    Action.Invoke(values...);
  }

  // Drops every subscriber; the remembered firing stays.
  void Reset() { Action.Clear(); }

  bool HasFired() const {
    if constexpr (sizeof...(Ts) == 0) {
      return m_Initialized;
    } else {
      return m_CachedActionData.has_value() && !detail::IsNone(std::get<0>(*m_CachedActionData));
    }
  }
  int SubscriberCount() const { return Action.Count(); }

 private:
  template<class F>
  void Replay(const F& fn) {
    if constexpr (sizeof...(Ts) == 0) {
      fn();
    } else {
      std::apply([&](const auto&... values) { fn(values...); }, *m_CachedActionData);
    }
  }

  bool m_Initialized = false;
  // The payload of the last Invoke, in order (empty before the first).
  std::optional<std::tuple<std::decay_t<Ts>...>> m_CachedActionData;
  engine::Event<Ts...> Action;
};

}  // namespace Quorbit::Utilities::CachedActions
