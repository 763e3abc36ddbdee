#pragma once

#include "engine/core/Object.h"

namespace engine {

// Base of settings assets: engine objects made from C++ defaults, registered by name, shared through Ref and
// changed only in memory.
class Asset : public Object {
  ENGINE_TYPE_INFO(Asset, "Engine.Asset", Object)

 public:
  // Runs once after the asset is made and set up, before anyone can load it.
  virtual void OnAfterDeserialize() {}

 protected:
  Asset() = default;
  Asset(const Asset& other) = default;
};

}  // namespace engine
