#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

template<class Signature>
class FunctionRef;

// A callable passed down a call and never kept: unlike std::function it only points at the caller's lambda, so
// handing one to a query costs no allocation. It must not outlive the callable it was made from.
template<class R, class... Args>
class FunctionRef<R(Args...)> {
 public:
  template<class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> && std::is_invocable_r_v<R, F&, Args...>)
  FunctionRef(F&& f) noexcept  // NOLINT: made implicitly from the lambda at the call
      : target_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
        call_([](void* target, Args... args) -> R {
          return (*static_cast<std::remove_reference_t<F>*>(target))(std::forward<Args>(args)...);
        }) {}

  R operator()(Args... args) const { return call_(target_, std::forward<Args>(args)...); }

 private:
  void* target_;
  R (*call_)(void*, Args...);
};

}  // namespace engine
