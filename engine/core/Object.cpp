/*
 * Gives each engine object its identity and its life: construction takes an id from the current
 * Context and a life slot, and Kill() gives the slot back, either on request or at destruction.
 */
#include "engine/core/Object.h"

#include "engine/core/Context.h"
#include "engine/core/detail/World.h"

namespace engine {

const TypeInfo& Object::StaticType() {
  static const TypeInfo info{"Object", "Engine.Object", nullptr, 0};
  return info;
}

Object::Object()
    : context_(&Context::Current()), slot_(detail::TakeLifeSlot(generation_)), life_(std::make_shared<char>(0)) {
  instanceId_ = context_->World().NextInstanceId();
}

Object::Object(const Object& other)
    : name_(other.name_),
      context_(&Context::Current()),
      slot_(detail::TakeLifeSlot(generation_)),
      life_(std::make_shared<char>(0)) {
  instanceId_ = context_->World().NextInstanceId();
}

Object::~Object() { Kill(); }

void Object::Kill() {
  // The destructor runs this again after an earlier Kill(), so the null slot keeps the release to
  // one.
  if (slot_ != nullptr) {
    detail::ReleaseLifeSlot(slot_);
    slot_ = nullptr;
  }
  life_.reset();
}

}  // namespace engine
