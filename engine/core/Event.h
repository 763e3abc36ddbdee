#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/LifeSlot.h"

namespace engine {

struct EmptyHandlerTag {};
inline constexpr EmptyHandlerTag startsWithEmptyHandler{};

namespace detail {

// Objects that can die (every engine Object) expose a weak token; subscriptions made for them end with them.
template<class T>
concept HasLifeToken = requires(const T& v) {
  { v.LifeToken() } -> std::convertible_to<std::weak_ptr<const void>>;
};

// Engine Objects also offer a watch on their life that reads no shared count.
template<class T>
concept HasLifeWatch = requires(const T& v) {
  { v.Watch() } -> std::convertible_to<LifeWatch>;
};

}  // namespace detail

// A multicast callback list. Subscribers are identified by (owner, member function) or by token, never by comparing
// std::function. A raise runs over the list as it was when the raise began.
template<class... Args>
class Event {
  template<class Owner>
  using Method = void (Owner::*)(Args...);
  template<class Owner>
  using ViewMethod = void (Owner::*)(const std::remove_cvref_t<Args>&...);

 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  explicit Event(EmptyHandlerTag) : startsWithEmpty_(true) { Reset(); }

  // A copy carries none of the source's subscribers.
  Event(const Event& other) : startsWithEmpty_(other.startsWithEmpty_) { Reset(); }
  Event& operator=(const Event& other) {
    if (this != &other) {
      startsWithEmpty_ = other.startsWithEmpty_;
      Reset();
    }
    return *this;
  }

  template<class Owner, class Self>
    requires std::is_base_of_v<Owner, Self>
  void Subscribe(Self* owner, void (Owner::*fn)(Args...)) {
    if (owner == nullptr || fn == nullptr) throw std::invalid_argument("Event: null subscriber");
    Owner* target = owner;
    Entry e;
    e.kind = Kind::Member;
    e.owner = static_cast<const void*>(target);
    e.method = std::make_shared<const Method<Owner>>(fn);
    e.methodType = &typeid(Method<Owner>);
    e.sameMethod = &SameMethod<Owner>;
    e.call = &CallMember<Owner>;
    Bind(e, *owner);
    Add(std::move(e));
  }

  // Removes the most recent entry with the same owner and member function.
  template<class Owner, class Self>
    requires std::is_base_of_v<Owner, Self>
  void Unsubscribe(Self* owner, void (Owner::*fn)(Args...)) {
    const Owner* target = owner;
    Method<Owner> probe(fn);
    RemoveLast([&](const Entry& e) {
      return e.kind == Kind::Member && e.owner == static_cast<const void*>(target) &&
             *e.methodType == typeid(Method<Owner>) && e.sameMethod(e.method.get(), &probe);
    });
  }

  // A member function that reads the arguments in place: every subscriber sees the raise's own values, uncopied.
  template<class Owner, class Self>
    requires(std::is_base_of_v<Owner, Self> && !std::is_same_v<ViewMethod<Owner>, Method<Owner>>)
  void Subscribe(Self* owner, ViewMethod<Owner> fn) {
    if (owner == nullptr || fn == nullptr) throw std::invalid_argument("Event: null subscriber");
    Owner* target = owner;
    Entry e;
    e.kind = Kind::Member;
    e.owner = static_cast<const void*>(target);
    e.method = std::make_shared<const ViewMethod<Owner>>(fn);
    e.methodType = &typeid(ViewMethod<Owner>);
    e.sameMethod = &SameView<Owner>;
    e.call = &CallView<Owner>;
    Bind(e, *owner);
    Add(std::move(e));
  }

  template<class Owner, class Self>
    requires(std::is_base_of_v<Owner, Self> && !std::is_same_v<ViewMethod<Owner>, Method<Owner>>)
  void Unsubscribe(Self* owner, ViewMethod<Owner> fn) {
    const Owner* target = owner;
    ViewMethod<Owner> probe(fn);
    RemoveLast([&](const Entry& e) {
      return e.kind == Kind::Member && e.owner == static_cast<const void*>(target) &&
             *e.methodType == typeid(ViewMethod<Owner>) && e.sameMethod(e.method.get(), &probe);
    });
  }

  int Subscribe(Handler fn) { return Subscribe(std::weak_ptr<const void>(), false, std::move(fn)); }
  // The subscription ends when `life` expires.
  int Subscribe(std::weak_ptr<const void> life, Handler fn) { return Subscribe(std::move(life), true, std::move(fn)); }
  void Subscribe(int token, Handler fn) {
    if (!fn) throw std::invalid_argument("Event: empty handler");
    Entry e;
    e.kind = Kind::Token;
    e.token = token;
    e.fn = std::move(fn);
    if (token >= nextToken_) nextToken_ = token + 1;
    Add(std::move(e));
  }
  void Unsubscribe(int token) {
    RemoveLast([&](const Entry& e) { return e.kind == Kind::Token && e.token == token; });
  }

  // A throwing subscriber stops the raise; the exception reaches the caller.
  void Invoke(Args... args) {
    std::shared_ptr<const List> snapshot = entries_;
    if (!snapshot) return;
    if (HasExpired(*snapshot)) {
      Prune();
      snapshot = entries_;
      if (!snapshot) return;
    }
    // Only the snapshot is touched from here: a subscriber may destroy this event.
    for (const Entry& e : *snapshot) {
      if (e.Expired()) continue;
      if (e.call != nullptr) {
        e.call(e.owner, e.methodRaw, args...);
      } else {
        e.fn(args...);
      }
    }
  }
  void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

  int Count() const {
    if (!entries_) return 0;
    return static_cast<int>(std::count_if(entries_->begin(), entries_->end(),
                                          [](const Entry& e) { return !e.Expired(); }));
  }
  // Removes every entry, the empty handler included.
  void Clear() { entries_.reset(); }

 private:
  enum class Kind { Empty, Member, Token };

  // What a raise reads of every entry comes first, so that a raise over many subscribers reads about one line
  // for each.
  struct Entry {
    void (*call)(const void* owner, const void* method, const Args&... args) = nullptr;
    const void* owner = nullptr;
    const void* methodRaw = nullptr;
    LifeWatch watch;
    bool hasWatch = false;
    bool hasLife = false;
    Kind kind = Kind::Empty;
    int token = 0;
    std::weak_ptr<const void> life;
    std::shared_ptr<const void> method;
    const std::type_info* methodType = nullptr;
    bool (*sameMethod)(const void*, const void*) = nullptr;
    Handler fn;

    bool Expired() const { return hasWatch ? watch.expired() : hasLife && life.expired(); }
  };
  using List = std::vector<Entry>;

  // A member subscription ends with its owner: an engine Object is watched through its life slot.
  template<class Self>
  static void Bind(Entry& e, const Self& owner) {
    e.methodRaw = e.method.get();
    if constexpr (detail::HasLifeWatch<Self>) {
      e.watch = owner.Watch();
      e.hasWatch = true;
    } else if constexpr (detail::HasLifeToken<Self>) {
      e.life = owner.LifeToken();
      e.hasLife = true;
    }
  }

  template<class Owner>
  static void CallMember(const void* owner, const void* method, const Args&... args) {
    Owner* target = const_cast<Owner*>(static_cast<const Owner*>(owner));
    (target->*(*static_cast<const Method<Owner>*>(method)))(args...);
  }

  template<class Owner>
  static void CallView(const void* owner, const void* method, const Args&... args) {
    Owner* target = const_cast<Owner*>(static_cast<const Owner*>(owner));
    (target->*(*static_cast<const ViewMethod<Owner>*>(method)))(args...);
  }

  template<class Owner>
  static bool SameView(const void* a, const void* b) {
    return *static_cast<const ViewMethod<Owner>*>(a) == *static_cast<const ViewMethod<Owner>*>(b);
  }

  template<class Owner>
  static bool SameMethod(const void* a, const void* b) {
    return *static_cast<const Method<Owner>*>(a) == *static_cast<const Method<Owner>*>(b);
  }

  static bool HasExpired(const List& list) {
    return std::any_of(list.begin(), list.end(), [](const Entry& e) { return e.Expired(); });
  }

  int Subscribe(std::weak_ptr<const void> life, bool hasLife, Handler fn) {
    if (!fn) throw std::invalid_argument("Event: empty handler");
    Entry e;
    e.kind = Kind::Token;
    e.token = nextToken_++;
    e.fn = std::move(fn);
    e.life = std::move(life);
    e.hasLife = hasLife;
    const int token = e.token;
    Add(std::move(e));
    return token;
  }

  void Reset() {
    entries_.reset();
    if (startsWithEmpty_) {
      auto list = std::make_shared<List>();
      Entry e;
      e.fn = [](Args...) {};
      list->push_back(std::move(e));
      entries_ = std::move(list);
    }
  }

  // Copy on write: a raise in progress keeps the list it started with.
  std::shared_ptr<List> CopyLive() const {
    auto list = std::make_shared<List>();
    if (entries_) {
      list->reserve(entries_->size() + 1);
      for (const Entry& e : *entries_) {
        if (!e.Expired()) list->push_back(e);
      }
    }
    return list;
  }

  void Add(Entry e) {
    auto list = CopyLive();
    list->push_back(std::move(e));
    entries_ = std::move(list);
  }

  void Prune() {
    auto list = CopyLive();
    if (list->empty()) {
      entries_.reset();
    } else {
      entries_ = std::move(list);
    }
  }

  template<class Pred>
  void RemoveLast(Pred pred) {
    if (!entries_) return;
    auto list = CopyLive();
    auto it = std::find_if(list->rbegin(), list->rend(), pred);
    if (it != list->rend()) list->erase(std::next(it).base());
    if (list->empty()) {
      entries_.reset();
    } else {
      entries_ = std::move(list);
    }
  }

  std::shared_ptr<const List> entries_;
  bool startsWithEmpty_ = false;
  int nextToken_ = 1;
};

}  // namespace engine
