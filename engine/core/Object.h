#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/LifeSlot.h"
#include "engine/core/TypeInfo.h"

namespace engine {

class Context;

// Base of everything the engine owns: scene objects, components and assets.
class Object {
 public:
  static constexpr int engineExecutionOrder = 0;

  virtual ~Object();
  Object& operator=(const Object&) = delete;

  static const TypeInfo& StaticType();
  static constexpr std::string_view StaticTypeName() { return "Object"; }
  static constexpr std::string_view StaticFullTypeName() { return "Engine.Object"; }
  virtual const TypeInfo& GetType() const { return StaticType(); }

  std::string_view TypeName() const { return GetType().name; }
  std::string_view FullTypeName() const { return GetType().fullName; }
  bool IsA(std::string_view typeName) const { return GetType().IsA(typeName); }

  // A component's name is its object's name.
  virtual const std::string& name() const { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }
  // Unique within the Context, templates and assets included.
  int GetInstanceID() const { return instanceId_; }

  // Expires when the object is destroyed; Refs and event subscriptions watch it.
  std::weak_ptr<const void> LifeToken() const { return life_; }
  // The same life, watched without touching a shared count: what Refs hold.
  LifeWatch Watch() const { return slot_ != nullptr ? LifeWatch(slot_, generation_) : LifeWatch(); }
  bool IsAlive() const { return slot_ != nullptr; }

  // The Context the object was made in.
  Context& OwnerContext() const { return *context_; }

  // A copy of this object with no owner; null for classes that cannot be copied.
  virtual std::unique_ptr<Object> CloneObject() const { return nullptr; }

 protected:
  Object();
  // A copy is a new object: own id and life, same name.
  Object(const Object& other);

 private:
  friend class detail_ObjectAccess;
  void Kill();

  std::string name_;
  int instanceId_ = 0;
  Context* context_ = nullptr;
  std::uint64_t generation_ = 0;  // before slot_: the slot's constructor writes it
  detail::LifeSlot* slot_ = nullptr;
  std::shared_ptr<const void> life_;
};

// Engine-internal access to object internals.
class detail_ObjectAccess {
 public:
  static void Kill(Object& o) { o.Kill(); }
};

}  // namespace engine
