#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"

namespace toolkit {

// The serialised component base that scene managers derive from (the match hub and the scene singletons).
// Our engine serialises every declared field already, so this only fixes the place in the hierarchy.
class SerializedBehaviour : public engine::Behaviour {
  ENGINE_TYPE_INFO(SerializedBehaviour, "Toolkit.SerializedBehaviour", engine::Behaviour)

 protected:
  SerializedBehaviour() = default;
  SerializedBehaviour(const SerializedBehaviour&) = default;
};

// The serialised settings-asset base.
class SerializedAsset : public engine::Asset {
  ENGINE_TYPE_INFO(SerializedAsset, "Toolkit.SerializedAsset", engine::Asset)

 protected:
  SerializedAsset() = default;
  SerializedAsset(const SerializedAsset&) = default;
};

}  // namespace toolkit
