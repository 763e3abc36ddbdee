#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"

namespace engine {

// Thrown when a null or destroyed Ref is used; the engine's callback guard logs it like any failure.
class MissingReferenceException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {

std::string DemangledName(const std::type_info& type);

template<class T>
concept HasStaticTypeName = requires { T::StaticTypeName(); };

template<class T>
std::string StaticNameOf() {
  using U = std::remove_cv_t<T>;
  if constexpr (HasStaticTypeName<U>) {
    return std::string(U::StaticTypeName());
  } else {
    return DemangledName(typeid(U));
  }
}

}  // namespace detail

class CloneSession;

namespace detail {
// The clone session of this thread, if one is noting Refs.
extern thread_local constinit CloneSession* activeCloneSession;
}  // namespace detail

// The untyped part of every Ref: which object, whether it lives, and clone re-pointing.
class RefBase {
 public:
  // Alive: bound to an object that has not been destroyed.
  bool IsAlive() const { return !life_.expired(); }
  bool IsNull() const { return obj_ == nullptr; }
  // The object as an engine Object, or null when dead or null.
  Object* TryGetObject() const { return IsAlive() ? obj_ : nullptr; }
  // Same object (both null counts as the same).
  bool SameAs(const RefBase& o) const { return life_.SameAs(o.life_); }
  bool Before(const RefBase& o) const { return life_.Before(o.life_); }
  std::size_t Hash() const { return std::hash<const void*>()(obj_); }

 protected:
  RefBase() = default;
  RefBase(Object* obj, void* ptr);
  RefBase(const RefBase& o) : life_(o.life_), obj_(o.obj_), ptr_(o.ptr_), type_(o.type_) {
    if (detail::activeCloneSession != nullptr) Track();
  }
  RefBase(RefBase&& o) noexcept : life_(o.life_), obj_(o.obj_), ptr_(o.ptr_), type_(o.type_) {
    o.life_ = LifeWatch();
    o.obj_ = nullptr;
    o.ptr_ = nullptr;
    o.type_ = nullptr;
    if (detail::activeCloneSession != nullptr) Moved(o);
  }
  RefBase& operator=(const RefBase& o) {
    if (this != &o) {
      life_ = o.life_;
      obj_ = o.obj_;
      ptr_ = o.ptr_;
      type_ = o.type_;
      if (detail::activeCloneSession != nullptr) Track();
    }
    return *this;
  }
  RefBase& operator=(RefBase&& o) noexcept {
    if (this != &o) {
      life_ = o.life_;
      obj_ = o.obj_;
      ptr_ = o.ptr_;
      type_ = o.type_;
      o.life_ = LifeWatch();
      o.obj_ = nullptr;
      o.ptr_ = nullptr;
      o.type_ = nullptr;
      if (detail::activeCloneSession != nullptr) Moved(o);
    }
    return *this;
  }
  ~RefBase() {
    if (detail::activeCloneSession != nullptr) Untrack();
  }

  [[noreturn]] void ThrowMissing(const std::string& staticName) const;
  void* RawPtr() const { return ptr_; }
  void SetRawPtr(void* p) { ptr_ = p; }

 private:
  friend class CloneSession;
  void Track();
  void Untrack();
  void Moved(RefBase& from);
  // Clone fix-up: point at `to`, the copy's counterpart of the current target.
  void Repoint(Object* to);

  LifeWatch life_;
  Object* obj_ = nullptr;
  void* ptr_ = nullptr;
  const TypeInfo* type_ = nullptr;
};

// Weak handle to an engine object, component, asset or an interface one of them implements.
// `if (ref)` is the alive test; -> and * throw MissingReferenceException when null or destroyed.
template<class T>
class Ref : public RefBase {
 public:
  using element_type = T;

  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: null converts implicitly, as in game code
  Ref(T* p) : RefBase(ObjectOf(p), const_cast<void*>(static_cast<const void*>(p))) {}  // NOLINT
  Ref(T& r) : Ref(&r) {}                                                                // NOLINT
  template<class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
  Ref(const Ref<U>& o) : RefBase(o) {  // NOLINT
    // Derived -> base may move the pointer to another subobject.
    SetRawPtr(const_cast<void*>(static_cast<const void*>(static_cast<T*>(o.RawTyped()))));
  }

  explicit operator bool() const { return IsAlive(); }

  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  // The target, or null when null or dead; never throws.
  T* TryGet() const { return IsAlive() ? RawTyped() : nullptr; }

  template<class U>
  Ref<U> As() const {
    Object* o = TryGetObject();
    if (o == nullptr) return Ref<U>();
    return Ref<U>(dynamic_cast<U*>(o));
  }

  T* RawTyped() const { return static_cast<T*>(RawPtr()); }

 private:
  template<class>
  friend class Ref;

  static Object* ObjectOf(T* p) {
    if (p == nullptr) return nullptr;
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_base_of_v<Object, U>) {
      return const_cast<Object*>(static_cast<const Object*>(p));
    } else {
      auto* o = dynamic_cast<const Object*>(p);
      if (o == nullptr) throw std::invalid_argument("Ref: the target is not an engine object");
      return const_cast<Object*>(o);
    }
  }
  T* Checked() const {
    if (!IsAlive()) ThrowMissing(detail::StaticNameOf<T>());
    return RawTyped();
  }
};

template<class T, class U>
bool operator==(const Ref<T>& a, const Ref<U>& b) {
  return a.SameAs(b);
}
template<class T>
bool operator==(const Ref<T>& a, std::nullptr_t) {
  return a.IsNull();
}
template<class T, class U>
bool operator<(const Ref<T>& a, const Ref<U>& b) {
  return a.Before(b);
}

}  // namespace engine

template<class T>
struct std::hash<engine::Ref<T>> {
  std::size_t operator()(const engine::Ref<T>& r) const { return r.Hash(); }
};
