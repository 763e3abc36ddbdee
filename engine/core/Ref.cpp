/*
 * Holds the parts of Ref that deal with the target object and with cloning. While a CloneSession
 * is active on the thread, Refs being copied or moved report to it, and Finish() re-points those
 * whose target has a counterpart in the copy. Sessions nest by remembering the previous one, so
 * they must end in reverse order.
 */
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
  // The demangler allocates with malloc, so the text is freed here; free() accepts the null of a
  // failed call.
  std::free(text);
  return out;
}

}  // namespace detail

namespace detail {
thread_local constinit CloneSession* activeCloneSession = nullptr;
}  // namespace detail

RefBase::RefBase(Object* obj, void* ptr) : obj_(obj), ptr_(ptr) {
  if (obj_ != nullptr) {
    life_ = obj_->Watch();
    type_ = &obj_->GetType();
  }
}

void RefBase::Track() {
  if (detail::activeCloneSession == nullptr) return;
  if (obj_ != nullptr) {
    detail::activeCloneSession->Track(this);
  } else {
    detail::activeCloneSession->Untrack(this);
  }
}

void RefBase::Untrack() {
  if (detail::activeCloneSession != nullptr) detail::activeCloneSession->Untrack(this);
}

void RefBase::Moved(RefBase& from) {
  from.Untrack();
  Track();
}

// With the object at 1000 and the typed pointer at 1016, a copy at 5000 gets 5016.
void RefBase::Repoint(Object* to) {
  // The copy has the original's dynamic type, so the typed pointer sits at the same offset in it.
  const auto offset = reinterpret_cast<std::uintptr_t>(ptr_) - reinterpret_cast<std::uintptr_t>(obj_);
  ptr_ = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(to) + offset);
  obj_ = to;
  life_ = to->Watch();
  type_ = &to->GetType();
}

void RefBase::ThrowMissing(const std::string& staticName) const {
  if (obj_ == nullptr) {
    throw MissingReferenceException(Format("A null reference of type '{0}' was used.", staticName));
  }
  // type_ was noted while the object lived, so its dynamic type can be named without touching the
  // dead object.
  const std::string typeName = type_ != nullptr ? std::string(type_->name) : staticName;
  throw MissingReferenceException(
      Format("The object of type '{0}' has been destroyed but you are still trying to access it.", typeName));
}

CloneSession::CloneSession() : previous_(detail::activeCloneSession) { detail::activeCloneSession = this; }

CloneSession::~CloneSession() {
  if (!finished_) detail::activeCloneSession = previous_;
}

void CloneSession::Finish() {
  if (finished_) return;
  // Stop noting first: re-pointing copies nothing, but the set must not change while it is walked.
  detail::activeCloneSession = previous_;
  finished_ = true;
  std::vector<RefBase*> refs(tracked_.begin(), tracked_.end());
  tracked_.clear();
  for (RefBase* r : refs) {
    // A target without a counterpart was not part of the copy, so its Ref stays on the original.
    if (Object* to = CounterpartOf(r->obj_)) r->Repoint(to);
  }
}

CloneSession* CloneSession::Active() { return detail::activeCloneSession; }

}  // namespace engine
