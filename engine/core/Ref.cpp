#include "engine/core/Ref.h"

#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/CloneSession.h"
#include "engine/core/Format.h"

namespace engine {

namespace detail {

std::string DemangledName(const std::type_info& type) {
  int status = 0;
  char* text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = (status == 0 && text != nullptr) ? std::string(text) : std::string(type.name());
  std::free(text);
  return out;
}

}  // namespace detail

namespace {
thread_local CloneSession* activeSession = nullptr;
}

RefBase::RefBase(Object* obj, void* ptr) : obj_(obj), ptr_(ptr) {
  if (obj_ != nullptr) {
    life_ = obj_->LifeToken();
    type_ = &obj_->GetType();
  }
}

RefBase::RefBase(const RefBase& o) : life_(o.life_), obj_(o.obj_), ptr_(o.ptr_), type_(o.type_) { Track(); }

RefBase::RefBase(RefBase&& o) noexcept
    : life_(std::move(o.life_)), obj_(o.obj_), ptr_(o.ptr_), type_(o.type_) {
  o.obj_ = nullptr;
  o.ptr_ = nullptr;
  o.type_ = nullptr;
  if (activeSession != nullptr) {
    o.Untrack();
    Track();
  }
}

RefBase& RefBase::operator=(const RefBase& o) {
  if (this != &o) {
    life_ = o.life_;
    obj_ = o.obj_;
    ptr_ = o.ptr_;
    type_ = o.type_;
    Track();
  }
  return *this;
}

RefBase& RefBase::operator=(RefBase&& o) noexcept {
  if (this != &o) {
    life_ = std::move(o.life_);
    obj_ = o.obj_;
    ptr_ = o.ptr_;
    type_ = o.type_;
    o.obj_ = nullptr;
    o.ptr_ = nullptr;
    o.type_ = nullptr;
    if (activeSession != nullptr) {
      o.Untrack();
      Track();
    }
  }
  return *this;
}

RefBase::~RefBase() { Untrack(); }

void RefBase::Track() {
  if (activeSession == nullptr) return;
  if (obj_ != nullptr) {
    activeSession->Track(this);
  } else {
    activeSession->Untrack(this);
  }
}

void RefBase::Untrack() {
  if (activeSession != nullptr) activeSession->Untrack(this);
}

void RefBase::Repoint(Object* to) {
  // The copy has the original's dynamic type, so the typed pointer sits at the same offset in it.
  const auto offset = reinterpret_cast<std::uintptr_t>(ptr_) - reinterpret_cast<std::uintptr_t>(obj_);
  ptr_ = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(to) + offset);
  obj_ = to;
  life_ = to->LifeToken();
  type_ = &to->GetType();
}

void RefBase::ThrowMissing(const std::string& staticName) const {
  if (obj_ == nullptr) {
    throw MissingReferenceException(Format("A null reference of type '{0}' was used.", staticName));
  }
  const std::string typeName = type_ != nullptr ? std::string(type_->name) : staticName;
  throw MissingReferenceException(
      Format("The object of type '{0}' has been destroyed but you are still trying to access it.", typeName));
}

CloneSession::CloneSession() : previous_(activeSession) { activeSession = this; }

CloneSession::~CloneSession() {
  if (!finished_) activeSession = previous_;
}

void CloneSession::Finish() {
  if (finished_) return;
  // Stop noting first: re-pointing copies nothing, but the set must not change while it is walked.
  activeSession = previous_;
  finished_ = true;
  std::vector<RefBase*> refs(tracked_.begin(), tracked_.end());
  tracked_.clear();
  for (RefBase* r : refs) {
    if (Object* to = CounterpartOf(r->obj_)) r->Repoint(to);
  }
}

CloneSession* CloneSession::Active() { return activeSession; }

}  // namespace engine
