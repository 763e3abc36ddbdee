#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {

struct PerContextSlot {
  virtual ~PerContextSlot() = default;
};

template<class T>
struct PerContextValue final : PerContextSlot {
  template<class... A>
  explicit PerContextValue(A&&... args) : value(std::forward<A>(args)...) {}
  T value;
};

int NewPerContextId();
// The current Context's slot for `id`, or null when it has none yet. Throws std::logic_error without a Context.
PerContextSlot* FindPerContextSlot(int id);
PerContextSlot& InstallPerContextSlot(int id, std::unique_ptr<PerContextSlot> slot);

}  // namespace detail

struct FromFactoryTag {};
inline constexpr FromFactoryTag fromFactory{};

// A value that each Context has its own copy of: every static of game code. Made on first use in a Context and
// destroyed with it, after its objects.
//   PerContext<int> count;                          // T{}
//   PerContext<Event<>> OnX{Event<>(startsWithEmptyHandler)};  // a copy of the initial value per Context
//   PerContext<Cache> cache{fromFactory, [] { return Cache(42); }};
template<class T>
class PerContext {
 public:
  PerContext() : id_(detail::NewPerContextId()) {}
  template<class U>
    requires(std::is_constructible_v<T, const U&> && !std::is_same_v<std::remove_cvref_t<U>, PerContext>)
  explicit PerContext(U&& initial)
      : id_(detail::NewPerContextId()),
        make_([init = T(std::forward<U>(initial))]() { return std::make_unique<detail::PerContextValue<T>>(init); }) {}
  template<class F>
  PerContext(FromFactoryTag, F factory)
      : id_(detail::NewPerContextId()),
        make_([factory = std::move(factory)]() { return std::make_unique<detail::PerContextValue<T>>(factory()); }) {}

  PerContext(const PerContext&) = delete;
  PerContext& operator=(const PerContext&) = delete;

  T& Get() const {
    detail::PerContextSlot* slot = detail::FindPerContextSlot(id_);
    if (slot == nullptr) slot = &detail::InstallPerContextSlot(id_, Make());
    return static_cast<detail::PerContextValue<T>*>(slot)->value;
  }
  T& operator*() const { return Get(); }
  T* operator->() const { return &Get(); }
  template<class U>
    requires std::is_assignable_v<T&, U&&>
  PerContext& operator=(U&& v) {
    Get() = std::forward<U>(v);
    return *this;
  }

 private:
  std::unique_ptr<detail::PerContextSlot> Make() const {
    if (make_) return make_();
    return std::make_unique<detail::PerContextValue<T>>();
  }

  int id_;
  std::function<std::unique_ptr<detail::PerContextSlot>()> make_;
};

}  // namespace engine
